#include "ui/BitmapConvert.h"

#include "sign/Errors.h"

#include <cstring>

QImage toQImage(const sign::Bitmap& picture)
{
    if (picture.empty())
        return {};
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(image.scanLine(y), &picture.pixels[std::size_t(y) * std::size_t(picture.width)],
                    std::size_t(picture.width) * sizeof(sign::Pixel));
    return image;
}

sign::Bitmap toBitmap(const QImage& image)
{
    if (image.isNull())
        return {};
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    sign::Bitmap picture(argb.width(), argb.height());
    for (int y = 0; y < argb.height(); ++y)
        std::memcpy(&picture.pixels[std::size_t(y) * std::size_t(picture.width)], argb.constScanLine(y),
                    std::size_t(picture.width) * sizeof(sign::Pixel));
    for (sign::Pixel& p : picture.pixels)
        p |= 0xFF000000u;
    picture.monochrome = image.depth() == 1;
    return picture;
}

sign::Bitmap resourcePicture(const QString& name)
{
    QImage image(name);
    if (image.isNull())
        throw sign::EInvalidGraphic(sign::InvalidBitmapText);
    return toBitmap(image);
}
