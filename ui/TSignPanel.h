#pragma once
#include "sign/Bitmap.h"
#include "sign/SignState.h"
#include "ui/TPanel.h"

#include <QImage>

// The panel that holds the sign: it paints the renderer's drawing of the sign it was
// last given (its own colour and edge included), and its children that are parts of
// the sign paint nothing (TGraphicControl::setShownByParent). Other children, the reset
// button, paint over it as usual.
class TSignPanel : public TPanel {
public:
    explicit TSignPanel(QWidget* parent) : TPanel(parent) {}

    void showSign(const sign::SignState& sign);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    sign::Bitmap drawn_;
};
