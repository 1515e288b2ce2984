#include "ui/TImage.h"

#include "sign/TransparentDraw.h"
#include "ui/BitmapConvert.h"

#include <QPainter>

#include <utility>

void TImage::setPicture(sign::Bitmap picture)
{
    picture_ = std::move(picture);
    prepare();
}

void TImage::setCenter(bool center)
{
    center_ = center;
    update();
}

void TImage::setTransparent(bool transparent)
{
    transparent_ = transparent;
    prepare();
}

void TImage::setAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    prepare();
}

void TImage::prepare()
{
    // The old picture goes first: the two are never held at once.
    drawn_ = QImage();
    // An opaque picture is drawn straight from its own pixels.
    if (!shownByParent())
        drawn_ = transparent_ ? toTransparentImage(picture_) : toOpaqueImage(picture_);
    if (autoSize_ && !picture_.empty())
        resize(picture_.width, picture_.height);
    update();
}

void TImage::paintEvent(QPaintEvent*)
{
    if (drawn_.isNull())
        return;
    QPainter painter(this);
    const sign::Offset at = center_ ? sign::centredIn(width(), height(), picture_.width, picture_.height)
                                    : sign::Offset{0, 0};
    painter.drawImage(QPoint(at.x, at.y), drawn_);
}
