#pragma once
// Reading the committed pictures by hand: BMP headers and pixels, PNG headers,
// JPEG markers (their pixels through the tests' JPEG decoder, WriterDecoders.h).
#include "sign/Color.h"
#include "tests/support/ByteFields.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace assets {

using byte_fields::Bytes;

struct Rgb {
    int r = 0, g = 0, b = 0;
    auto operator<=>(const Rgb&) const = default;
};

Bytes readAll(const std::string& relativePath); // relative to the source folder
bool exists(const std::string& relativePath);
using byte_fields::be32;
using byte_fields::le16;
using byte_fields::le32;

struct Bmp {
    std::uint32_t headerSize = 0, compression = 0, xPerMetre = 0, yPerMetre = 0, colours = 0;
    std::int32_t width = 0, height = 0; // height as stored: positive is bottom-up
    int bits = 0;
    std::vector<Rgb> palette;
    std::vector<Rgb> pixels; // top row first
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};
// Decodes an uncompressed 4-, 8- or 24-bit BMP; fails the calling test otherwise.
Bmp decodeBmp(const Bytes& file);

// A pixel of a picture read with the tests' own decoders.
inline Rgb rgbOf(sign::Pixel p) { return {sign::red(p), sign::green(p), sign::blue(p)}; }

std::string faceFile(int number); // "Faces/NN.bmp"
const std::array<int, 24>& faceNumbers();

} // namespace assets
