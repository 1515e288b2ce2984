#pragma once
#include "sign/Bitmap.h"

#include <cstdint>

namespace sign {

// The colour a picture leaves out when drawn transparent: its bottom-left pixel (that
// of the whole picture, for a part cut from a larger one), or white for a 1-bit picture.
// Every function here refuses a Bitmap whose fields disagree (EInvalidGraphic).
Pixel transparentColor(const Bitmap& picture);

// Draws `picture` onto `target` with its top-left corner at (left, top), leaving out
// every pixel of the transparent colour and clipping to the target, and to `clip` (in
// the target's pixels) where one is given.
void drawTransparent(Bitmap& target, const Bitmap& picture, int left, int top);
void drawTransparent(Bitmap& target, const Bitmap& picture, int left, int top, const Rect& clip);

// A copy whose pixels of the transparent colour are 0 (transparent, also as a
// premultiplied pixel) and all others opaque, for painting through a toolkit that
// blends by alpha (exact, since alpha is 0 or 255).
Bitmap withKeyTransparent(const Bitmap& picture);

// Where a picture of w × h stands inside the 132 × 122 face area: centred, each
// division truncated toward zero (a 156 × 179 picture starts at (-12, -28)).
struct Offset {
    int x;
    int y;
    bool operator==(const Offset&) const = default;
};
inline constexpr int FaceAreaWidth = 132;
inline constexpr int FaceAreaHeight = 122;
inline constexpr Offset centredIn(int areaWidth, int areaHeight, int w, int h)
{
    // In 64 bits, where any two ints have a difference; its half fits an int again.
    return {int((std::int64_t(areaWidth) - w) / 2), int((std::int64_t(areaHeight) - h) / 2)};
}

} // namespace sign
