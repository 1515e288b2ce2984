#pragma once
#include "sign/Bitmap.h"
#include "ui/TControl.h"

#include <QImage>

#include <cstdint>
#include <span>

// A picture at its own size, from the top-left corner or centred, never scaled. Drawn
// transparent, it leaves out every pixel of its bottom-left pixel's colour (the rule
// lives in sign/, shared with the export and the tests).
class TImage : public TGraphicControl {
public:
    explicit TImage(QWidget* parent) : TGraphicControl(parent) {}

    void setPicture(sign::Bitmap picture);
    const sign::Bitmap& picture() const { return picture_; }
    // A stored JPEG picture that is only ever shown (the face sheet), drawn opaque: it is
    // decoded a band at a time whenever it is painted and never held whole, so the window
    // keeps 36 KB rather than 664 KB for it. picture() stays empty. The bytes must
    // outlive the control; a picture that is no JPEG: EInvalidGraphic.
    void setJpegPicture(std::span<const std::uint8_t> jpeg);

    void setCenter(bool center);
    void setTransparent(bool transparent);
    // Takes the picture's size whenever a picture is set.
    void setAutoSize(bool autoSize);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void prepare();
    QSize pictureSize() const;
    void paintJpeg(QPainter& painter, QPoint at, const QRect& needed) const;

    sign::Bitmap picture_;
    QImage drawn_;
    std::span<const std::uint8_t> jpeg_;
    QSize jpegSize_;
    bool center_ = false;
    bool transparent_ = false;
    bool autoSize_ = false;
};
