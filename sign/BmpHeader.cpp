/*
 * Turns the headers of a BMP file into the Header that the decoders work from, or throws at the
 * first check that fails. parseHeader makes sure that the bytes it is about to read exist, settles
 * size, format, palette and masks, and last compares the picture's size with the bytes left for
 * it. readPalette and rowBytes rely on those checks and repeat none, so they need a Header from
 * parseHeader, and readPalette the same file bytes.
 */
#include "sign/BmpHeader.h"

#include <algorithm>
#include <bit>

namespace sign::bmp {

namespace {

// Splits a mask into shift and width: 0x03E0 gives shift 5 and, moved down, 0x1F, so 5 bits.
Channel channelOf(std::uint32_t mask)
{
    Channel c;
    c.mask = mask;
    // An empty mask has 32 trailing zeros, and a shift by 32 would be undefined.
    if (mask == 0)
        return c; // the channel is absent and reads as 0
    c.shift = std::countr_zero(mask);
    const std::uint32_t bits = mask >> c.shift;
    // A solid run of ones shares no bit with its successor: 0x1F & 0x20 is 0, while 0x1B & 0x1C is
    // 0x18.
    if ((bits & (bits + 1)) != 0)
        invalidBitmap(BmpRefusal::MaskWithHoles);
    c.bits = std::popcount(bits);
    return c;
}

bool knownHeaderSize(std::uint32_t size)
{
    switch (size) {
    case CoreHeaderSize:
    case InfoHeaderSize:
    case V2HeaderSize:
    case V3HeaderSize:
    case V4HeaderSize:
    case V5HeaderSize:
        return true;
    default:
        return false;
    }
}

// The depths each compression takes; a core header knows neither 16 nor 32 bits.
void requireAcceptedFormat(std::uint32_t compression, int bitsPerPixel, bool core)
{
    bool accepted = false;
    switch (compression) {
    case CompressionRgb:
        // Only this case looks at core, since parseHeader leaves the compression of a core header
        // at CompressionRgb.
        accepted = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 24
            || (!core && (bitsPerPixel == 16 || bitsPerPixel == 32));
        break;
    case CompressionRle8:
        accepted = bitsPerPixel == 8;
        break;
    case CompressionRle4:
        accepted = bitsPerPixel == 4;
        break;
    case CompressionBitfields:
        accepted = bitsPerPixel == 16 || bitsPerPixel == 32;
        break;
    default:
        invalidBitmap(BmpRefusal::UnsupportedCompression); // JPEG or PNG inside a BMP, or unknown
    }
    if (!accepted)
        invalidBitmap(BmpRefusal::UnsupportedDepth);
}

} // namespace

std::uint64_t rowBytes(const Header& h)
{
    // Bits rounded up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, so 3 words or 12
    // bytes.
    return (std::uint64_t(h.width) * std::uint64_t(h.bitsPerPixel) + 31) / 32 * 4;
}

Header parseHeader(std::span<const std::uint8_t> file, const BmpLimits& limits)
{
    if (file.size() < FileHeaderSize)
        readError(BmpRefusal::FileHeaderCutShort);
    if (file[0] != 'B' || file[1] != 'M')
        invalidBitmap(BmpRefusal::NoSignature);
    if (file.size() < FileHeaderSize + 4)
        readError(BmpRefusal::InfoHeaderCutShort);

    const std::uint8_t* info = file.data() + FileHeaderSize;
    const std::uint32_t headerSize = le32(info);
    if (!knownHeaderSize(headerSize))
        invalidBitmap(BmpRefusal::UnknownHeaderSize);
    if (file.size() < FileHeaderSize + headerSize)
        readError(BmpRefusal::InfoHeaderCutShort);

    Header h;
    const bool core = headerSize == CoreHeaderSize;
    int planes = 0;
    std::uint32_t colorsUsed = 0;
    // The sizes of a core header are unsigned 16-bit fields, so it is never top-down; compression
    // and colorsUsed keep 0.
    if (core) {
        h.width = le16(info + 4);
        h.height = le16(info + 6);
        planes = le16(info + 8);
        h.bitsPerPixel = le16(info + 10);
        h.paletteEntrySize = 3;
    } else {
        h.width = les32(info + 4);
        h.height = les32(info + 8);
        planes = le16(info + 12);
        h.bitsPerPixel = le16(info + 14);
        h.compression = le32(info + 16);
        colorsUsed = le32(info + 32);
    }

    if (planes != 1)
        invalidBitmap(BmpRefusal::PlanesNotOne);
    if (h.width <= 0)
        invalidBitmap(BmpRefusal::WidthNotPositive);
    if (h.height == 0)
        invalidBitmap(BmpRefusal::HeightZero);
    // A negative height marks rows stored from the top. In 64 bits even -2147483648 can be
    // negated.
    h.topDown = h.height < 0;
    h.height = h.topDown ? -h.height : h.height;
    if (h.width > limits.maxWidth)
        invalidBitmap(BmpRefusal::WiderThanLimit);
    if (h.height > limits.maxHeight)
        invalidBitmap(BmpRefusal::TallerThanLimit);
    if (h.width * h.height > limits.maxPixels)
        invalidBitmap(BmpRefusal::MorePixelsThanLimit);
    requireAcceptedFormat(h.compression, h.bitsPerPixel, core);
    const bool rle = h.compression == CompressionRle8 || h.compression == CompressionRle4;
    // decodeRle counts rows from the bottom and never looks at topDown.
    if (rle && h.topDown)
        invalidBitmap(BmpRefusal::TopDownRle);

    // The masks of an info header follow it; later headers hold them.
    std::uint64_t tableStart = FileHeaderSize + headerSize;
    const bool masksAfterHeader = h.compression == CompressionBitfields && headerSize == InfoHeaderSize;
    if (masksAfterHeader)
        tableStart += 12;

    std::uint64_t declaredEntries = colorsUsed;
    if (h.bitsPerPixel <= 8 && declaredEntries == 0)
        declaredEntries = std::uint64_t(1) << h.bitsPerPixel;
    // An offset of 0 is written by some programs: the pixels follow the colour table.
    h.dataOffset = le32(file.data() + 10);
    if (h.dataOffset == 0)
        h.dataOffset = tableStart + declaredEntries * std::uint64_t(h.paletteEntrySize);
    // Together with the next check this puts the headers, and any masks after them, inside the
    // file before the masks are read.
    if (h.dataOffset < tableStart)
        invalidBitmap(BmpRefusal::PixelOffsetInHeaders);
    if (h.dataOffset > file.size())
        invalidBitmap(BmpRefusal::PixelOffsetPastEnd);

    if (h.bitsPerPixel <= 8) {
        // Only the entries before the pixels count; indices past them are black.
        const std::uint64_t room = (h.dataOffset - tableStart) / std::uint64_t(h.paletteEntrySize);
        h.paletteOffset = tableStart;
        // With 4 bits, a table at 54 and pixels at 94, room is 40 / 4 = 10, so 10 of the 16
        // entries count.
        h.paletteEntries = std::min({declaredEntries, std::uint64_t(1) << h.bitsPerPixel, room});
        if (h.paletteEntries == 0)
            invalidBitmap(BmpRefusal::NoPalette);
    }

    std::array<std::uint32_t, 3> masks{};
    if (h.compression == CompressionBitfields) {
        const std::uint8_t* m = masksAfterHeader ? info + InfoHeaderSize : info + 40;
        masks = {le32(m), le32(m + 4), le32(m + 8)};
        // le16 yields 16 bits, so a higher mask bit could never be set in a pixel.
        if (h.bitsPerPixel == 16 && ((masks[0] | masks[1] | masks[2]) >> 16) != 0)
            invalidBitmap(BmpRefusal::MaskWiderThanPixel);
    } else if (h.bitsPerPixel == 16) {
        masks = {0x7C00, 0x03E0, 0x001F};
    } else if (h.bitsPerPixel == 32) {
        masks = {0x00FF0000, 0x0000FF00, 0x000000FF};
    }
    for (std::size_t i = 0; i < 3; ++i)
        h.channels[i] = channelOf(masks[i]);

    const std::uint64_t available = file.size() - h.dataOffset;
    if (rle) {
        // The size does not tell how long an RLE stream must be, so only the claim is bounded:
        // 2048 × 1024 pixels need at least 16384 bytes. decodeRle itself notices a stream that
        // ends early.
        if (h.width * h.height > std::max(RleFreePixels, RlePixelsPerByte * std::int64_t(available)))
            invalidBitmap(BmpRefusal::RlePictureLargerThanStream);
    } else if (rowBytes(h) * std::uint64_t(h.height) > available) {
        readError(BmpRefusal::PixelRowsCutShort);
    }
    return h;
}

Palette readPalette(const Header& h, std::span<const std::uint8_t> file)
{
    Palette palette;
    palette.fill(rgb(0, 0, 0));
    for (std::uint64_t i = 0; i < h.paletteEntries; ++i) {
        // In bounds without a check, as paletteEntries was cut to the room before the pixels.
        const std::uint8_t* e = file.data() + h.paletteOffset + i * std::uint64_t(h.paletteEntrySize);
        palette[i] = rgb(e[2], e[1], e[0]);
    }
    return palette;
}

} // namespace sign::bmp
