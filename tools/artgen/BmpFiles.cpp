/*
 * Builds BMP files in memory, byte by byte, and writes them to disk. The three picture functions
 * differ only in their palette and in how they pack a row; each hands both to bmp(), which lays
 * out headers, palette and padded rows. All numbers go through put16 and put32, so the bytes are
 * the same whatever the machine's byte order.
 */
#include "BmpFiles.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>

namespace artgen {
namespace {

void put16(Bytes& b, std::uint32_t v)
{
    b.push_back(v & 0xff);
    b.push_back((v >> 8) & 0xff);
}

// Low half first, so the lowest byte leads: 3780 (0x0EC4) becomes C4 0E 00 00.
void put32(Bytes& b, std::uint32_t v)
{
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

// File header, information header, palette and rows: `row(b, y)` appends the pixels of
// row y (the top row is 0), which is then padded to whole words; the bottom row comes first.
Bytes bmp(int width, int height, int bits, const std::vector<QRgb>& palette,
          const std::function<void(Bytes&, int)>& row)
{
    // Bits rounded up to whole 32-bit words, then turned into bytes: 5 pixels of 24 bits are 120
    // bits, so 4 words or 16 bytes, the last one padding.
    const std::uint32_t stride = ((width * bits + 31) / 32) * 4;
    // Where the pixels start: 54 without a palette, 118 with 16 colours, 1078 with 256.
    const std::uint32_t offset = 14 + 40 + 4 * static_cast<std::uint32_t>(palette.size());
    const std::uint32_t imageSize = stride * height;
    Bytes b;
    b.reserve(offset + imageSize);
    b.push_back('B');
    b.push_back('M');
    put32(b, offset + imageSize);
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, width);
    // A positive height tells readers that the bottom row comes first, so it must agree with the
    // loop over the rows below.
    put32(b, height);
    put16(b, 1);
    put16(b, bits);
    put32(b, 0);          // no compression
    put32(b, imageSize);
    put32(b, 3780);       // 96 dots per inch
    put32(b, 3780);
    put32(b, static_cast<std::uint32_t>(palette.size()));
    put32(b, 0);
    for (QRgb c : palette) {
        b.push_back(qBlue(c));
        b.push_back(qGreen(c));
        b.push_back(qRed(c));
        b.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        const std::size_t start = b.size();
        row(b, y);
        // Pads with zeros up to the stride. A row longer than that would be cut here, so `row`
        // must append no more than `stride` bytes.
        b.resize(start + stride, 0);
    }
    return b;
}

} // namespace

const std::vector<QRgb>& standard16()
{
    static const std::vector<QRgb> palette = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    return palette;
}

Bytes bmp8(const QImage& image, QRgb first)
{
    const int w = image.width(), h = image.height();
    // `first` takes index 0 even if the image lacks it, and then counts towards the 256. Alpha is
    // forced to opaque here and at each lookup, so that colours differing only in alpha share one
    // entry.
    std::vector<QRgb> palette{first | 0xff000000u};
    std::map<QRgb, int> index{{palette[0], 0}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = image.pixel(x, y) | 0xff000000u;
            // The size before the push is the new colour's index; a colour already known keeps its
            // own and adds nothing.
            if (index.emplace(c, static_cast<int>(palette.size())).second)
                palette.push_back(c);
        }
    // Checked before the resize, which would otherwise drop the extra colours silently.
    if (palette.size() > 256)
        throw std::runtime_error("more than 256 colours in an 8-bit picture");
    palette.resize(256, qRgb(0, 0, 0));
    return bmp(w, h, 8, palette, [&](Bytes& b, int y) {
        for (int x = 0; x < w; ++x)
            b.push_back(static_cast<std::uint8_t>(index.at(image.pixel(x, y) | 0xff000000u)));
    });
}

Bytes bmp4(int width, int height, const std::vector<std::uint8_t>& indices,
           const std::vector<QRgb>& palette)
{
    // Two pixels a byte, the left one in the high half: indices 5 and 12 give 0x5C. An odd width
    // leaves the last low half 0. `indices` must hold width * height entries.
    return bmp(width, height, 4, palette, [&](Bytes& b, int y) {
        for (int x = 0; x < width; x += 2) {
            const std::uint8_t hi = indices[y * width + x] & 0x0f;
            const std::uint8_t lo = x + 1 < width ? indices[y * width + x + 1] & 0x0f : 0;
            b.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
        }
    });
}

Bytes bmp24(const QImage& image)
{
    return bmp(image.width(), image.height(), 24, {}, [&](Bytes& b, int y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            b.push_back(qBlue(c));
            b.push_back(qGreen(c));
            b.push_back(qRed(c));
        }
    });
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Catches a failed open too, since the stream then stays in its failed state through the
    // write.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace artgen
