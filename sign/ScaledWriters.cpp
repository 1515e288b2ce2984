/*
 * Encodes a picture at a multiple of its own size: the enlarged sides are checked first, then the
 * pixels are enlarged and handed to the plain encoder. encodeOrder passes a checked order to
 * encodeScaled, which sends a GIF on to encodeGifScaled because its colours must be reduced before
 * the enlargement, not after.
 */
#include "sign/ScaledWriters.h"

#include "sign/Enlarge.h"
#include "sign/Errors.h"
#include "sign/IndexedGif.h"
#include "sign/WebpWriter.h"

namespace sign {

namespace {

// The checks of the plain encoders, made on the enlarged size before any pixel of it is
// made, so a refusal names the size that was asked for.
void requireScaledSide(const char* format, std::int64_t limit, const Bitmap& picture, int scale)
{
    requireValid(picture);
    requireScale(scale);
    // Multiplied in 64 bits, so that a large side reaches the comparison with the limit without
    // wrapping.
    const std::int64_t w = std::int64_t(picture.width) * scale, h = std::int64_t(picture.height) * scale;
    if (w < 1 || h < 1 || w > limit || h > limit)
        throw formatSizeError(format, w, h);
}

} // namespace

std::vector<std::uint8_t> encodeScaled(ExportFormat format, const Bitmap& picture, int scale)
{
    if (format == ExportFormat::Gif)
        return encodeGifScaled(picture, scale);
    requireScaledSide(formatName(format), maxSide(format), picture, scale);
    if (scale == 1)
        return encode(format, picture);
    return encode(format, enlarge(picture, scale));
}

std::vector<std::uint8_t> encodeGifScaled(const Bitmap& picture, int scale)
{
    requireScaledSide(formatName(ExportFormat::Gif), maxSide(ExportFormat::Gif), picture, scale);
    if (scale == 1)
        return encodeGif(picture);
    // Reducing the colours first gives quantize scale × scale times fewer pixels to read, 16 times
    // fewer at scale 4.
    return encodeIndexedGif(enlarge(quantize(picture), scale));
}

std::vector<std::uint8_t> encodeWebpScaled(const Bitmap& picture, int scale)
{
    requireScaledSide(WebpFormatName, MaxWebpSide, picture, scale);
    if (scale == 1)
        return encodeWebp(picture);
    return encodeWebp(enlarge(picture, scale));
}

std::vector<std::uint8_t> encodeOrder(const CheckedOrder& order, const Bitmap& picture)
{
    return encodeScaled(order.format, picture, order.scale);
}

} // namespace sign
