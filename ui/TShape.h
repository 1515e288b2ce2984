#pragma once
#include "sign/Color.h"
#include "ui/TControl.h"

// A rectangle: a one-pixel ring in the pen colour around the brush colour.
class TShape : public TGraphicControl {
public:
    explicit TShape(QWidget* parent) : TGraphicControl(parent) {}

    void setBrushColor(sign::TColor color);
    void setPenColor(sign::TColor color);
    sign::TColor brushColor() const { return brush_; }
    sign::TColor penColor() const { return pen_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    sign::TColor brush_ = sign::clWhite;
    sign::TColor pen_ = sign::clBlack;
};
