#pragma once
// The BMP reader's own view of a file's headers: what parseHeader has checked, for the
// decoders (sign/BmpReader.cpp) to read the pixels by. Not for other code.
#include "sign/BmpReader.h"
#include "sign/BmpRefusal.h"
#include "sign/Color.h"
#include "sign/Errors.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace sign::bmp {

constexpr std::size_t FileHeaderSize = 14;

// The header sizes of the header versions in real files.
constexpr std::uint32_t CoreHeaderSize = 12;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t V2HeaderSize = 52; // info + red, green, blue masks
constexpr std::uint32_t V3HeaderSize = 56; // + alpha mask
constexpr std::uint32_t V4HeaderSize = 108;
constexpr std::uint32_t V5HeaderSize = 124;

constexpr std::uint32_t CompressionRgb = 0;
constexpr std::uint32_t CompressionRle8 = 1;
constexpr std::uint32_t CompressionRle4 = 2;
constexpr std::uint32_t CompressionBitfields = 3;

// A run of an RLE stream paints at most 255 pixels with two bytes; a picture may claim
// more pixels than 128 per stream byte only while it stays small.
constexpr std::int64_t RlePixelsPerByte = 128;
constexpr std::int64_t RleFreePixels = std::int64_t(1) << 20;

// A failure of the kind the user is shown, carrying the check that refused.
template <class Kind>
class Refused final : public Kind, public BmpRefused {
public:
    Refused(const char* text, BmpRefusal reason) : Kind(text), BmpRefused(reason) {}
};

[[noreturn]] inline void invalidBitmap(BmpRefusal reason) { throw Refused<EInvalidGraphic>(InvalidBitmapText, reason); }
[[noreturn]] inline void readError(BmpRefusal reason) { throw Refused<EReadError>(ReadErrorText, reason); }

// Little-endian fields; the caller has made sure they lie inside the bytes.
inline std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
inline std::uint32_t le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
        | (std::uint32_t(p[3]) << 24);
}
inline std::int32_t les32(const std::uint8_t* p) { return std::int32_t(le32(p)); }

// One colour channel of a 16- or 32-bit pixel: where its bits are and how many.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
};

// A channel's value scaled to 0..255, so that its largest value gives 255.
inline std::uint32_t channelValue(const Channel& c, std::uint32_t pixel)
{
    if (c.bits == 0)
        return 0;
    const std::uint32_t v = (pixel & c.mask) >> c.shift;
    if (c.bits >= 8)
        return v >> (c.bits - 8);
    const std::uint32_t max = (1u << c.bits) - 1;
    return (v * 255 + max / 2) / max;
}

// Everything the decoders need, checked.
struct Header {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool topDown = false;
    int bitsPerPixel = 0;
    std::uint32_t compression = CompressionRgb;
    std::array<Channel, 3> channels{}; // red, green, blue of 16- and 32-bit pixels
    std::uint64_t paletteOffset = 0;
    std::uint64_t paletteEntries = 0; // at most 256, all inside the file
    int paletteEntrySize = 4;         // blue, green, red (, unused)
    std::uint64_t dataOffset = 0;     // inside the file
};

using Palette = std::array<Pixel, 256>;

// The picture's bytes per stored row, padded to four.
std::uint64_t rowBytes(const Header& h);

// The headers of `file`, every field checked against the file's own size and `limits`
// before anything is allocated.
Header parseHeader(std::span<const std::uint8_t> file, const BmpLimits& limits);

// The palette's entries; the rest of the 256 are black.
Palette readPalette(const Header& h, std::span<const std::uint8_t> file);

} // namespace sign::bmp
