#pragma once
#include "sign/Bitmap.h"

#include <cstdint>
#include <vector>

// Turns a truecolour picture into at most 256 colours for the GIF file, in three steps:
// a palette cut from the picture's colours, refined towards the least squared error,
// and every pixel mapped onto it with a gentle error diffusion that leaves flat areas
// and edges clean. A picture of at most 256 colours comes out exactly.
namespace sign {

inline constexpr int MaxGifColours = 256;

struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<Pixel> palette;         // opaque colours, at most MaxGifColours
    std::vector<std::uint8_t> indices;  // one per pixel, rows top-down
};

// The picture's own colours (in order of first appearance) when there are at most
// maxColours of them; otherwise maxColours entries or fewer chosen to keep the squared
// error small. maxColours must lie in 1 .. MaxGifColours, and the picture may hold at
// most 2^30 pixels (EInvalidGraphic otherwise); a picture without pixels gets an
// empty palette.
std::vector<Pixel> adaptivePalette(const Bitmap& picture, int maxColours = MaxGifColours);

// Maps every pixel to the palette, passing part of each pixel's error on to its
// neighbours where the picture is smooth. The palette must hold 1 .. MaxGifColours
// entries, or none for a picture without pixels, and the picture's pixels must match
// its size (EInvalidGraphic otherwise).
std::vector<std::uint8_t> ditherToPalette(const Bitmap& picture, const std::vector<Pixel>& palette);

// adaptivePalette, then ditherToPalette.
IndexedPicture quantize(const Bitmap& picture);

} // namespace sign
