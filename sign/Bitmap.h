#pragma once
#include "sign/Color.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace sign {

// The most pixels a Bitmap may hold (1 GiB of them): far beyond any picture of the
// program, and small enough that no size computed from it can wrap.
inline constexpr std::int64_t MaxBitmapPixels = std::int64_t(1) << 28;

// A picture in memory: rows top-down, one opaque 0xFFRRGGBB pixel each (alpha is
// only ever lowered by withKeyTransparent, for drawing). The memory layout is that of
// QImage::Format_ARGB32, so the window can wrap it without copying.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;
    // A 1-bit picture: its transparent colour is white, whatever its corner holds.
    bool monochrome = false;
    // The transparent colour of a picture that is only the shown part of a larger one
    // (a face cut to the face area): the bottom-left pixel of the whole picture.
    std::optional<Pixel> transparentKey;

    Bitmap() = default;
    // A negative size, or more than MaxBitmapPixels pixels: EInvalidGraphic. So a Bitmap
    // made here always holds exactly width × height pixels.
    Bitmap(int w, int h, Pixel fill = rgb(255, 255, 255));

    bool empty() const { return width <= 0 || height <= 0; }
    // Whether the fields agree (they are open, so a caller may have set them apart):
    // sizes not negative and one pixel for each place. Every function of the model that
    // takes a picture refuses one that does not.
    bool valid() const
    {
        return width >= 0 && height >= 0 && std::int64_t(width) * height <= MaxBitmapPixels
            && pixels.size() == std::size_t(width) * std::size_t(height);
    }
    Pixel at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    Pixel& at(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    bool operator==(const Bitmap&) const = default;
};

// A rectangle of pixels: its left and top, and its size.
struct Rect {
    int left, top, width, height;
};

// EInvalidGraphic ("Image de bitmap non valide") unless picture.valid().
void requireValid(const Bitmap& picture);

} // namespace sign
