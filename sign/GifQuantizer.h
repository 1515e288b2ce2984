#pragma once
#include "sign/Bitmap.h"

#include <cstdint>
#include <vector>

// Turns a truecolour picture into at most 256 colours for the GIF file: a palette of
// the picture's own colours (octree, then refined), and Floyd–Steinberg error
// diffusion onto it. A picture of at most 256 colours comes out exactly.
namespace sign {

inline constexpr int MaxGifColours = 256;

struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<Pixel> palette;         // opaque colours, at most MaxGifColours
    std::vector<std::uint8_t> indices;  // one per pixel, rows top-down
};

// The picture's own colours when there are at most maxColours of them; otherwise
// maxColours entries or fewer chosen to keep the squared error small.
std::vector<Pixel> adaptivePalette(const Bitmap& picture, int maxColours = MaxGifColours);

// Maps every pixel to the palette, spreading each pixel's error over its
// neighbours (Floyd–Steinberg, rows scanned in alternate directions).
std::vector<std::uint8_t> ditherToPalette(const Bitmap& picture, const std::vector<Pixel>& palette);

IndexedPicture quantize(const Bitmap& picture);

} // namespace sign
