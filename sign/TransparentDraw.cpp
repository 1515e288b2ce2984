#include "sign/TransparentDraw.h"

#include <algorithm>

namespace sign {

Pixel transparentColor(const Bitmap& picture)
{
    if (picture.monochrome || picture.empty())
        return rgb(255, 255, 255);
    return picture.at(0, picture.height - 1) | 0xFF000000u;
}

void drawTransparent(Bitmap& target, const Bitmap& picture, int left, int top)
{
    if (picture.empty())
        return;
    const Pixel key = transparentColor(picture);
    const int x0 = std::max(0, left), x1 = std::min(target.width, left + picture.width);
    const int y0 = std::max(0, top), y1 = std::min(target.height, top + picture.height);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Pixel p = picture.at(x - left, y - top) | 0xFF000000u;
            if (p != key)
                target.at(x, y) = p;
        }
    }
}

Bitmap withKeyTransparent(const Bitmap& picture)
{
    Bitmap out = picture;
    const Pixel key = transparentColor(picture);
    for (Pixel& p : out.pixels) {
        p |= 0xFF000000u;
        if (p == key)
            p = 0;
    }
    return out;
}

} // namespace sign
