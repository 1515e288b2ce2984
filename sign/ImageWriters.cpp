/*
 * Routes a picture to the encoder of its format and holds the per-format names and side limits. A
 * save runs from writeImageFile through encode to one encoder; encodeGif calls back into
 * requireWritable here before it quantizes, and so gets its limit from maxSide.
 */
#include "sign/ImageWriters.h"

#include "sign/Errors.h"
#include "sign/WebpWriter.h"

#include <climits>

namespace sign {

const char* exportFileName(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Gif: return "Image01.gif";
    case ExportFormat::Png: return "Image01.png";
    case ExportFormat::Jpg: return "Image01.jpg";
    case ExportFormat::Bmp: return "Image01.bmp";
    case ExportFormat::Webp: return "Image01.webp";
    }
    return "Image01.gif";
}

const char* formatName(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Gif: return "GIF";
    case ExportFormat::Png: return "PNG";
    case ExportFormat::Jpg: return "JPEG";
    case ExportFormat::Bmp: return "BMP";
    case ExportFormat::Webp: return WebpFormatName;
    }
    return "GIF";
}

std::int64_t maxSide(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Gif: return 65535;
    case ExportFormat::Png: return INT32_MAX;
    case ExportFormat::Jpg: return 65500; // JPEG_MAX_DIMENSION
    // The side is not the real bound here: the assertion below caps the pixel count instead, at 54
    // header bytes plus 4 per pixel.
    case ExportFormat::Bmp: return INT32_MAX;
    case ExportFormat::Webp: return MaxWebpSide;
    }
    // A value outside the enum gets 0, so requireWritable refuses every picture for it.
    return 0;
}

// A 32-bit BMP of the largest Bitmap still counts its bytes in 32 bits.
static_assert(54 + 4 * MaxBitmapPixels <= std::int64_t(UINT32_MAX));

void requireWritable(ExportFormat format, const Bitmap& picture)
{
    requireValid(picture);
    const std::int64_t limit = maxSide(format);
    // Both ends are inclusive: a GIF 65535 wide passes, 65536 throws.
    if (picture.width < 1 || picture.height < 1 || picture.width > limit || picture.height > limit)
        throw formatSizeError(formatName(format), picture.width, picture.height);
}

std::vector<std::uint8_t> encode(ExportFormat format, const Bitmap& picture)
{
    switch (format) {
    case ExportFormat::Gif: return encodeGif(picture);
    case ExportFormat::Png: return encodePng(picture);
    case ExportFormat::Jpg: return encodeJpeg(picture);
    case ExportFormat::Bmp: return encodeBmp(picture);
    case ExportFormat::Webp: return encodeWebp(picture);
    }
    return encodeGif(picture);
}

void writeImageFile(ExportFormat format, const Bitmap& picture, const std::string& path)
{
    // Encoding finishes before saveFile is entered, so an encoder that throws leaves the path
    // untouched.
    saveFile(path, encode(format, picture));
}

} // namespace sign
