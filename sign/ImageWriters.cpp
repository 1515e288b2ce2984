#include "sign/ImageWriters.h"

namespace sign {

const char* exportFileName(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Gif: return "Image01.gif";
    case ExportFormat::Png: return "Image01.png";
    case ExportFormat::Jpg: return "Image01.jpg";
    case ExportFormat::Bmp: return "Image01.bmp";
    }
    return "Image01.gif";
}

std::vector<std::uint8_t> encode(ExportFormat format, const Bitmap& picture)
{
    switch (format) {
    case ExportFormat::Gif: return encodeGif(picture);
    case ExportFormat::Png: return encodePng(picture);
    case ExportFormat::Jpg: return encodeJpeg(picture);
    case ExportFormat::Bmp: return encodeBmp(picture);
    }
    return encodeGif(picture);
}

void writeImageFile(ExportFormat format, const Bitmap& picture, const std::string& path,
                    const WriteFunction& write)
{
    const std::vector<std::uint8_t> bytes = encode(format, picture);
    saveFile(path, bytes, write);
}

} // namespace sign
