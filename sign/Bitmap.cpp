/*
 * Refuses a picture size that is negative or too large before any pixel is allocated, and pictures
 * whose fields disagree.
 */
#include "sign/Bitmap.h"

#include "sign/Errors.h"

namespace sign {

namespace {

std::size_t checkedPixelCount(int w, int h)
{
    // Widened to 64 bits, the product cannot overflow.
    if (w < 0 || h < 0 || std::int64_t(w) * h > MaxBitmapPixels)
        throw invalidSizeError(w, h);
    return std::size_t(w) * std::size_t(h);
}

} // namespace

Bitmap::Bitmap(int w, int h, Pixel fill) : width(w), height(h), pixels(checkedPixelCount(w, h), fill) {}

void requireValid(const Bitmap& picture)
{
    if (!picture.valid())
        throw EInvalidGraphic(InvalidBitmapText);
}

} // namespace sign
