/*
 * Reads files below VESK_SOURCE_DIR and decodes BMP pictures for the tests. faceNumbers and
 * faceFile give the paths, readAll the bytes, and decodeBmp checks the header fields before it
 * turns the pixel rows into RGB; what cannot be read or decoded throws.
 */
#include "AssetFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace assets {

Bytes readAll(const std::string& relativePath)
{
    std::ifstream in(std::string(VESK_SOURCE_DIR) + "/" + relativePath, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + relativePath);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::string& relativePath)
{
    return std::filesystem::exists(std::string(VESK_SOURCE_DIR) + "/" + relativePath);
}

Bmp decodeBmp(const Bytes& f)
{
    Bmp bmp;
    // 54 bytes hold the 14-byte file header and a 40-byte info header, so the fixed-offset reads
    // below stay inside the file.
    if (f.size() < 54 || f[0] != 'B' || f[1] != 'M')
        throw std::runtime_error("not a BMP file");
    if (le32(f, 2) != f.size())
        throw std::runtime_error("BMP file size field does not match the file");
    const std::uint32_t offset = le32(f, 10);
    bmp.headerSize = le32(f, 14);
    bmp.width = static_cast<std::int32_t>(le32(f, 18));
    bmp.height = static_cast<std::int32_t>(le32(f, 22));
    bmp.bits = le16(f, 28);
    bmp.compression = le32(f, 30);
    bmp.xPerMetre = le32(f, 38);
    bmp.yPerMetre = le32(f, 42);
    bmp.colours = le32(f, 46);
    // A negative height would mean rows stored top-down; refusing it lets the row flip below
    // assume bottom-up storage.
    if (bmp.compression != 0 || bmp.width <= 0 || bmp.height <= 0)
        throw std::runtime_error("unexpected BMP layout");
    if (bmp.bits == 4 || bmp.bits == 8) {
        // A stored count of 0 stands for the full palette, 16 or 256 entries.
        const std::uint32_t n = bmp.colours ? bmp.colours : 1u << bmp.bits;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::size_t at = 14 + bmp.headerSize + 4 * i;
            // Entries are stored blue, green, red; at() throws if the palette runs past the end of
            // the file.
            bmp.palette.push_back({f.at(at + 2), f.at(at + 1), f.at(at)});
        }
    } else if (bmp.bits != 24) {
        throw std::runtime_error("unexpected BMP depth");
    }
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits give (120 + 31) / 32 * 4 = 16
    // bytes for 15 of colour.
    const std::size_t stride = ((static_cast<std::size_t>(bmp.width) * bmp.bits + 31) / 32) * 4;
    if (offset + stride * bmp.height > f.size())
        throw std::runtime_error("BMP pixel data cut short");
    bmp.pixels.resize(static_cast<std::size_t>(bmp.width) * bmp.height);
    for (int y = 0; y < bmp.height; ++y) {
        const std::size_t row = offset + stride * (bmp.height - 1 - y);
        for (int x = 0; x < bmp.width; ++x) {
            Rgb c;
            if (bmp.bits == 24) {
                c = {f[row + 3 * x + 2], f[row + 3 * x + 1], f[row + 3 * x]};
            } else {
                const std::uint8_t byte = f[row + (bmp.bits == 8 ? x : x / 2)];
                // Two 4-bit pixels share a byte, the left one in the high half: x = 5 takes the
                // low half of byte 2.
                const int index = bmp.bits == 8 ? byte : (x % 2 == 0 ? byte >> 4 : byte & 15);
                // An index beyond a shortened palette throws here.
                c = bmp.palette.at(static_cast<std::size_t>(index));
            }
            bmp.pixels[static_cast<std::size_t>(y) * bmp.width + x] = c;
        }
    }
    return bmp;
}

std::string faceFile(int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "Faces/%02d.bmp", number);
    return name;
}

const std::array<int, 24>& faceNumbers()
{
    static const std::array<int, 24> numbers = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                                13, 14, 15, 16, 20, 21, 22, 23, 24, 25, 26, 27};
    return numbers;
}

} // namespace assets
