#include "ui/TImage.h"

#include "sign/Errors.h"
#include "sign/JpegReader.h"
#include "sign/TransparentDraw.h"
#include "ui/BitmapConvert.h"

#include <QPainter>
#include <QPaintEvent>

#include <utility>

namespace {

// Rows decoded at a time for a JPEG picture: one row of the 16-pixel blocks of a picture
// whose colour is halved both ways, as the sheet's is; 44 KB for the sheet.
constexpr int JpegBandRows = 16;

} // namespace

void TImage::setPicture(sign::Bitmap picture)
{
    picture_ = std::move(picture);
    jpeg_ = {};
    prepare();
}

void TImage::setJpegPicture(std::span<const std::uint8_t> jpeg)
{
    const sign::PictureSize size = sign::jpegPictureSize(jpeg);
    picture_ = {};
    jpeg_ = jpeg;
    jpegSize_ = QSize(size.width, size.height);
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

QSize TImage::pictureSize() const
{
    return jpeg_.empty() ? QSize(picture_.width, picture_.height) : jpegSize_;
}

void TImage::prepare()
{
    // The old picture goes first: the two are never held at once.
    drawn_ = QImage();
    // An opaque picture is drawn straight from its own pixels.
    if (jpeg_.empty())
        drawn_ = transparent_ ? toTransparentImage(picture_) : toOpaqueImage(picture_);
    if (autoSize_ && !pictureSize().isEmpty())
        resize(pictureSize());
    update();
}

void TImage::paintJpeg(QPainter& painter, QPoint at, const QRect& needed) const
{
    // The bands above the needed rows are decoded all the same (a JPEG is read from the
    // top), those below are not.
    try {
        sign::decodeJpegBands(jpeg_, JpegBandRows, [&](int top, sign::Bitmap& band) {
            const int y = at.y() + top;
            if (y + band.height > needed.top())
                painter.drawImage(QPoint(at.x(), y),
                                  QImage(reinterpret_cast<const uchar*>(band.pixels.data()), band.width,
                                         band.height, QImage::Format_RGB32));
            return y + band.height <= needed.bottom();
        });
    } catch (const sign::Exception&) {
        // Stored with the program and checked by its tests; should it be damaged all the
        // same, what was decoded stays and the rest is left unpainted.
    }
}

void TImage::paintEvent(QPaintEvent* event)
{
    const QSize size = pictureSize();
    if (size.isEmpty())
        return;
    QPainter painter(this);
    const sign::Offset at = center_ ? sign::centredIn(width(), height(), size.width(), size.height())
                                    : sign::Offset{0, 0};
    if (!jpeg_.empty())
        paintJpeg(painter, QPoint(at.x, at.y), event->rect());
    else if (!drawn_.isNull())
        painter.drawImage(QPoint(at.x, at.y), drawn_);
}
