#pragma once
// Tiny writers for the three BMP forms the program stores: 8-bit and 4-bit with a
// palette, and 24-bit. Always a 40-byte information header, rows bottom-up, padded to
// four bytes, 3780 pixels per metre, no compression.
#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

using Bytes = std::vector<std::uint8_t>;

// An 8-bit picture of an RGB32 image: the palette lists the image's colours in order
// of first appearance (top row first), `first` leading; unused entries are black.
// Throws if the image holds more than 256 colours.
Bytes bmp8(const QImage& image, QRgb first);

// A 4-bit picture: one palette index per pixel, top row first.
Bytes bmp4(int width, int height, const std::vector<std::uint8_t>& indices,
           const std::vector<QRgb>& palette);

// A 24-bit picture of an RGB32 image.
Bytes bmp24(const QImage& image);

// The standard 16-colour palette: black, maroon, green, olive, navy, purple, teal,
// silver, grey, red, lime, yellow, blue, fuchsia, aqua, white.
const std::vector<QRgb>& standard16();

void writeFile(const std::string& path, const Bytes& bytes);

} // namespace artgen
