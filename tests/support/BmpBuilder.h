#pragma once
// BMP files as a test wants them, every field of the headers its own to choose, so that
// a test can make the one fault it is about. Colours are 0xRRGGBB. The pixel data is
// written as given; packedRows makes the usual kind.
#include "tests/support/ByteFields.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace bmp_builder {

using byte_fields::Bytes;

struct BmpFile {
    std::uint32_t headerSize = 40; // 12 is the core header, whose fields are 16 bits
    std::int32_t width = 1;
    std::int32_t height = 1; // negative: rows stored top-down
    std::uint16_t planes = 1;
    std::uint16_t bitsPerPixel = 24;
    std::uint32_t compression = 0; // 1 RLE8, 2 RLE4, 3 bit fields
    std::uint32_t colorsUsed = 0;
    std::vector<std::uint32_t> palette{};
    std::vector<std::uint32_t> masks{}; // in the header from 52 bytes on, after it for 40
    Bytes pixels{};
    std::optional<std::uint32_t> dataOffset{}; // default: right after the palette
};

// File header, information header, masks, palette and pixels.
inline Bytes build(const BmpFile& f)
{
    using byte_fields::put16;
    using byte_fields::put32;
    Bytes header;
    put32(header, f.headerSize);
    if (f.headerSize == 12) {
        put16(header, std::uint32_t(f.width));
        put16(header, std::uint32_t(f.height));
        put16(header, f.planes);
        put16(header, f.bitsPerPixel);
    } else {
        put32(header, std::uint32_t(f.width));
        put32(header, std::uint32_t(f.height));
        put16(header, f.planes);
        put16(header, f.bitsPerPixel);
        put32(header, f.compression);
        put32(header, std::uint32_t(f.pixels.size()));
        put32(header, 3780); // 96 dpi
        put32(header, 3780);
        put32(header, f.colorsUsed);
        put32(header, 0);
        if (f.headerSize > 40)
            for (std::uint32_t m : f.masks)
                put32(header, m);
        header.resize(f.headerSize, 0);
    }
    Bytes tables;
    if (f.headerSize == 40)
        for (std::uint32_t m : f.masks)
            put32(tables, m);
    for (std::uint32_t c : f.palette) {
        tables.push_back(std::uint8_t(c));
        tables.push_back(std::uint8_t(c >> 8));
        tables.push_back(std::uint8_t(c >> 16));
        if (f.headerSize != 12)
            tables.push_back(0);
    }

    const std::uint32_t offset = f.dataOffset.value_or(std::uint32_t(14 + header.size() + tables.size()));
    Bytes file = {'B', 'M'};
    put32(file, std::uint32_t(14 + header.size() + tables.size() + f.pixels.size()));
    put32(file, 0);
    put32(file, offset);
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), tables.begin(), tables.end());
    file.insert(file.end(), f.pixels.begin(), f.pixels.end());
    return file;
}

// The bytes of one stored row: whole 32-bit words.
inline std::size_t rowBytes(int width, int bitsPerPixel)
{
    return std::size_t((std::int64_t(width) * bitsPerPixel + 31) / 32 * 4);
}

// Rows of palette indices (1, 4 or 8 bits), bottom row first, each padded to whole words;
// index(x, y) counts y from the top.
inline Bytes packedRows(int width, int height, int bitsPerPixel, const std::function<int(int, int)>& index)
{
    const std::size_t stride = rowBytes(width, bitsPerPixel);
    const int perByte = 8 / bitsPerPixel;
    Bytes rows;
    rows.reserve(stride * std::size_t(height));
    for (int y = height - 1; y >= 0; --y) {
        Bytes row(stride, 0);
        for (int x = 0; x < width; ++x) {
            const int shift = 8 - bitsPerPixel * (x % perByte + 1);
            row[std::size_t(x / perByte)] |= std::uint8_t((index(x, y) & ((1 << bitsPerPixel) - 1)) << shift);
        }
        rows.insert(rows.end(), row.begin(), row.end());
    }
    return rows;
}

} // namespace bmp_builder
