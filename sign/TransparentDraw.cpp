/*
 * Draws pictures with one colour left out. transparentColor picks that key, and the drawing loop
 * and withKeyTransparent both force a pixel's alpha to 255 before comparing, so stored alpha never
 * decides what is left out.
 */
#include "sign/TransparentDraw.h"

#include <algorithm>
#include <cstdint>

namespace sign {

Pixel transparentColor(const Bitmap& picture)
{
    requireValid(picture);
    if (picture.monochrome || picture.empty())
        return rgb(255, 255, 255);
    if (picture.transparentKey)
        return *picture.transparentKey | 0xFF000000u;
    return picture.at(0, picture.height - 1) | 0xFF000000u;
}

void drawTransparent(Bitmap& target, const Bitmap& picture, int left, int top)
{
    drawTransparent(target, picture, left, top, Rect{0, 0, target.width, target.height});
}

void drawTransparent(Bitmap& target, const Bitmap& picture, int left, int top, const Rect& clip)
{
    requireValid(target);
    requireValid(picture);
    if (picture.empty())
        return;
    const Pixel key = transparentColor(picture);
    // In 64 bits: a place far off the target must clip, never wrap onto it.
    const std::int64_t x0 = std::max<std::int64_t>({0, left, clip.left});
    // A 156-wide picture at left -12 on a 132-wide target gives x0 = 0 and x1 = min(132, 144) =
    // 132, so its columns 12 to 143 are read. Where nothing overlaps, x1 is not above x0 and the
    // loop draws nothing.
    const std::int64_t x1 = std::min<std::int64_t>(
        {target.width, std::int64_t(left) + picture.width, std::int64_t(clip.left) + clip.width});
    const std::int64_t y0 = std::max<std::int64_t>({0, top, clip.top});
    const std::int64_t y1 = std::min<std::int64_t>(
        {target.height, std::int64_t(top) + picture.height, std::int64_t(clip.top) + clip.height});
    for (std::int64_t y = y0; y < y1; ++y) {
        for (std::int64_t x = x0; x < x1; ++x) {
            const Pixel p = picture.at(int(x - left), int(y - top)) | 0xFF000000u;
            if (p != key)
                target.at(int(x), int(y)) = p;
        }
    }
}

Bitmap withKeyTransparent(const Bitmap& picture)
{
    const Pixel key = transparentColor(picture);
    Bitmap out = picture;
    // Kept pixels have alpha 255, so opaque black stays distinct from the 0 that marks the key.
    for (Pixel& p : out.pixels) {
        p |= 0xFF000000u;
        if (p == key)
            p = 0;
    }
    return out;
}

} // namespace sign
