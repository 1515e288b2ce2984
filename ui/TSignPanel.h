#pragma once
#include "sign/SignState.h"
#include "ui/TPanel.h"

// The panel that holds the sign: it paints the renderer's drawing of the sign it shows
// (its own colour and edge included), drawn afresh at each paint rather than kept, and its
// children that are parts of the sign paint nothing (TGraphicControl::setShownByParent).
// Other children, the reset button, paint over it as usual.
class TSignPanel : public TPanel {
public:
    explicit TSignPanel(QWidget* parent) : TPanel(parent) {}

    // `sign` is read at each paint, so it must live as long as the panel (the window's own
    // state does).
    void showSign(const sign::SignState& sign);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const sign::SignState* sign_ = nullptr;
};
