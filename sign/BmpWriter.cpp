#include "sign/ImageWriters.h"

#include <cstddef>

// A 32-bit Windows bitmap, as a true-colour display's bitmap is saved: 14-byte file
// header, 40-byte BITMAPINFOHEADER, no colour table, rows bottom-up of B, G, R, 0.
namespace sign {

namespace {

constexpr std::uint32_t FileHeaderSize = 14;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t BitsPerPixel = 32;

void put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void putFileHeader(std::vector<std::uint8_t>& out, std::uint32_t fileSize)
{
    out.push_back('B');
    out.push_back('M');
    put32(out, fileSize);
    put16(out, 0);
    put16(out, 0);
    put32(out, FileHeaderSize + InfoHeaderSize);
}

void putInfoHeader(std::vector<std::uint8_t>& out, const Bitmap& picture, std::uint32_t imageSize)
{
    put32(out, InfoHeaderSize);
    put32(out, std::uint32_t(picture.width));
    put32(out, std::uint32_t(picture.height)); // positive: rows stored bottom-up
    put16(out, 1);                             // planes
    put16(out, BitsPerPixel);
    put32(out, 0); // BI_RGB
    put32(out, imageSize);
    put32(out, 0); // horizontal resolution
    put32(out, 0); // vertical resolution
    put32(out, 0); // colours used
    put32(out, 0); // colours important
}

void putRows(std::vector<std::uint8_t>& out, const Bitmap& picture)
{
    // Four bytes a pixel keep every row a multiple of 4 bytes: no padding.
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            const Pixel p = picture.at(x, y);
            out.push_back(std::uint8_t(blue(p)));
            out.push_back(std::uint8_t(green(p)));
            out.push_back(std::uint8_t(red(p)));
            out.push_back(0);
        }
    }
}

} // namespace

std::vector<std::uint8_t> encodeBmp(const Bitmap& picture)
{
    requireWritable(ExportFormat::Bmp, picture);
    const std::uint32_t imageSize = std::uint32_t(picture.width) * std::uint32_t(picture.height) * 4;
    const std::uint32_t fileSize = FileHeaderSize + InfoHeaderSize + imageSize;
    std::vector<std::uint8_t> out;
    out.reserve(fileSize);
    putFileHeader(out, fileSize);
    putInfoHeader(out, picture, imageSize);
    putRows(out, picture);
    return out;
}

} // namespace sign
