#include "ui/BitmapConvert.h"

#include "sign/BmpReader.h"
#include "sign/Errors.h"
#include "sign/TransparentDraw.h"

#include <QFileInfo>
#include <QImageReader>
#include <QResource>

#include <png.h>

#include <algorithm>
#include <cstring>

QImage toQImage(const sign::Bitmap& picture, QImage::Format format)
{
    if (picture.empty())
        return {};
    QImage image(picture.width, picture.height, format);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(image.scanLine(y), &picture.pixels[std::size_t(y) * std::size_t(picture.width)],
                    std::size_t(picture.width) * sizeof(sign::Pixel));
    return image;
}

QImage toTransparentImage(const sign::Bitmap& picture)
{
    // Premultiplied: a left-out pixel is all zero, every other one is opaque.
    return toQImage(sign::withKeyTransparent(picture), QImage::Format_ARGB32_Premultiplied);
}

QImage toOpaqueImage(const sign::Bitmap& picture)
{
    if (picture.empty())
        return {};
    const bool opaque = std::all_of(picture.pixels.begin(), picture.pixels.end(),
                                    [](sign::Pixel p) { return p >= 0xFF000000u; });
    if (!opaque)
        return toQImage(picture);
    return QImage(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width, picture.height,
                  QImage::Format_RGB32);
}

sign::Bitmap toBitmap(const QImage& image)
{
    if (image.isNull())
        return {};
    // RGB32 has the layout of ARGB32 already (the rendered window comes so): no converted
    // copy. Every pixel is made opaque on its way into the picture.
    const QImage argb =
        image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
    sign::Bitmap picture(argb.width(), argb.height());
    for (int y = 0; y < argb.height(); ++y) {
        const auto* from = reinterpret_cast<const sign::Pixel*>(argb.constScanLine(y));
        sign::Pixel* to = &picture.pixels[std::size_t(y) * std::size_t(picture.width)];
        for (int x = 0; x < picture.width; ++x)
            to[x] = from[x] | 0xFF000000u;
    }
    picture.monochrome = image.depth() == 1;
    return picture;
}

namespace {

// A stored file's bytes where they lie in the program, or nothing when they are not
// there as they are (no such file, or stored compressed).
std::span<const std::uint8_t> bytesInPlace(const QString& name)
{
    const QResource resource(name);
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    return {resource.data(), std::size_t(resource.size())};
}

} // namespace

sign::Bitmap resourcePicture(const QString& name)
{
    // The stored bitmaps are decoded by our own reader, straight from the compiled-in
    // bytes: no image plugin is loaded for them and no QImage copy is made on the way.
    if (name.endsWith(QLatin1String(".bmp")))
        if (const std::span<const std::uint8_t> bytes = bytesInPlace(name); !bytes.empty())
            return sign::decodeBmp(bytes);
    return toBitmap(resourceImage(name));
}

std::span<const std::uint8_t> resourceBytes(const QString& name)
{
    const std::span<const std::uint8_t> bytes = bytesInPlace(name);
    if (bytes.empty())
        throw sign::EInvalidGraphic(sign::InvalidBitmapText);
    return bytes;
}

QImage resourceIcon(const QString& name)
{
    // libpng straight from the compiled-in bytes: Qt's reader would first look through
    // the metadata of every image plugin for one that claims the format.
    if (const std::span<const std::uint8_t> bytes = bytesInPlace(name); !bytes.empty()) {
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
            // 8-bit BGRA with straight alpha, which is 0xAARRGGBB in memory.
            png.format = PNG_FORMAT_BGRA;
            QImage image(int(png.width), int(png.height), QImage::Format_ARGB32);
            if (!image.isNull()
                && png_image_finish_read(&png, nullptr, image.bits(), int(image.bytesPerLine()), nullptr))
                return image;
            png_image_free(&png);
        }
    }
    return resourceImage(name).convertToFormat(QImage::Format_ARGB32);
}

QImage resourceImage(const QString& name)
{
    // The format is named after the suffix, so that Qt takes its built-in reader without
    // asking every image plugin to recognise the file.
    QImageReader reader(name, QFileInfo(name).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull())
        throw sign::EInvalidGraphic(sign::InvalidBitmapText);
    return image;
}
