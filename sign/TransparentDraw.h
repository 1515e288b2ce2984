#pragma once
#include "sign/Bitmap.h"

namespace sign {

// The colour a picture leaves out when drawn transparent: its bottom-left pixel, or
// white for a 1-bit picture.
Pixel transparentColor(const Bitmap& picture);

// Draws `picture` onto `target` with its top-left corner at (left, top), leaving out
// every pixel of the transparent colour and clipping to the target.
void drawTransparent(Bitmap& target, const Bitmap& picture, int left, int top);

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
    return {(areaWidth - w) / 2, (areaHeight - h) / 2};
}

} // namespace sign
