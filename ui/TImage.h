#pragma once
#include "sign/Bitmap.h"
#include "ui/TControl.h"

#include <QImage>

// A picture at its own size, from the top-left corner or centred, never scaled. Drawn
// transparent, it leaves out every pixel of its bottom-left pixel's colour (the rule
// lives in sign/, shared with the export and the tests).
class TImage : public TGraphicControl {
public:
    explicit TImage(QWidget* parent) : TGraphicControl(parent) {}

    void setPicture(sign::Bitmap picture);
    const sign::Bitmap& picture() const { return picture_; }

    void setCenter(bool center);
    void setTransparent(bool transparent);
    // Takes the picture's size whenever a picture is set.
    void setAutoSize(bool autoSize);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void prepare();

    sign::Bitmap picture_;
    QImage drawn_;
    bool center_ = false;
    bool transparent_ = false;
    bool autoSize_ = false;
};
