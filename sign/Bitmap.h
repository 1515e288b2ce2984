#pragma once
#include "sign/Color.h"

#include <cstddef>
#include <vector>

namespace sign {

// A picture in memory: rows top-down, one opaque 0xFFRRGGBB pixel each (alpha is
// only ever lowered by withKeyTransparent, for drawing). The memory layout is that of
// QImage::Format_ARGB32, so the window can wrap it without copying.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;
    // A 1-bit picture: its transparent colour is white, whatever its corner holds.
    bool monochrome = false;

    Bitmap() = default;
    Bitmap(int w, int h, Pixel fill = rgb(255, 255, 255))
        : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), fill) {}

    bool empty() const { return width <= 0 || height <= 0; }
    Pixel at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    Pixel& at(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    bool operator==(const Bitmap&) const = default;
};

} // namespace sign
