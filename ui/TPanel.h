#pragma once
#include "sign/Color.h"
#include "ui/TControl.h"

// A panel: a window of its own that fills with its colour, with a one-pixel raised
// bevel unless BevelOuter is none.
class TPanel : public QWidget {
public:
    enum TBevelCut { bvNone, bvRaised };

    explicit TPanel(QWidget* parent);

    void setColor(sign::TColor color);
    void setBevelOuter(TBevelCut bevel);

    TMouseEvent OnMouseDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    sign::TColor color_ = sign::clBtnFace;
    TBevelCut bevel_ = bvRaised;
};
