/*
 * Enlarges pictures by whole factors, with one template that repeats cells for pixels and palette
 * indices alike. Both overloads check the picture, then the scale, then the enlarged size, and
 * only then allocate. repeatCells makes no check of its own and relies on that order.
 */
#include "sign/Enlarge.h"

#include "sign/SignOrder.h"

#include <algorithm>
#include <string>

namespace sign {

namespace {

// Each row is widened once and the widened row copied scale - 1 times below it.
template <typename Cell>
std::vector<Cell> repeatCells(const std::vector<Cell>& cells, int width, int height, int scale)
{
    const std::size_t wide = std::size_t(width) * std::size_t(scale);
    std::vector<Cell> out(wide * std::size_t(height) * std::size_t(scale));
    auto into = out.begin();
    for (int y = 0; y < height; ++y) {
        const auto row = cells.begin() + std::ptrdiff_t(std::size_t(y) * std::size_t(width));
        const auto first = into;
        // With a row A B and a scale of 3, this writes AAABBB and leaves `into` at the start of
        // the next row, where the loop below puts two more copies.
        for (int x = 0; x < width; ++x)
            into = std::fill_n(into, scale, row[x]);
        for (int copy = 1; copy < scale; ++copy)
            into = std::copy(first, first + std::ptrdiff_t(wide), into);
    }
    return out;
}

// The enlarged size, refused before anything is allocated when a Bitmap could not hold it.
void requireEnlargeable(int width, int height, int scale)
{
    requireScale(scale);
    // Widened to 64 bits before multiplying, so that a product too large for int is refused with
    // its true value instead of overflowing.
    const std::int64_t w = std::int64_t(width) * scale, h = std::int64_t(height) * scale;
    if (w * h > MaxBitmapPixels)
        throw invalidSizeError(w, h);
}

} // namespace

EInvalidGraphic scaleError(long long scale)
{
    return EInvalidGraphic(orderRefusalText(OrderReason::ScaleInvalid, {.quoted = std::to_string(scale)}));
}

void requireScale(int scale)
{
    if (scale < MinScale || scale > MaxScale)
        throw scaleError(scale);
}

Bitmap enlarge(const Bitmap& picture, int scale)
{
    requireValid(picture);
    requireEnlargeable(picture.width, picture.height, scale);
    Bitmap big;
    big.width = picture.width * scale;
    big.height = picture.height * scale;
    big.pixels = repeatCells(picture.pixels, picture.width, picture.height, scale);
    big.monochrome = picture.monochrome;
    big.transparentKey = picture.transparentKey;
    return big;
}

IndexedPicture enlarge(const IndexedPicture& picture, int scale)
{
    // Negative sides are refused first, since the casts to std::size_t below would turn them into
    // huge numbers. The index count must match exactly because repeatCells reads width × height
    // cells unchecked.
    if (picture.width < 0 || picture.height < 0
        || std::int64_t(picture.width) * picture.height > MaxBitmapPixels
        || picture.indices.size() != std::size_t(picture.width) * std::size_t(picture.height))
        throw EInvalidGraphic(InvalidBitmapText);
    requireEnlargeable(picture.width, picture.height, scale);
    IndexedPicture big;
    big.width = picture.width * scale;
    big.height = picture.height * scale;
    big.palette = picture.palette;
    big.indices = repeatCells(picture.indices, picture.width, picture.height, scale);
    return big;
}

} // namespace sign
