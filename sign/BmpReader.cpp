// The BMP reader: one file into one Bitmap, or a failure.
//
// Every field of the header is checked before anything is allocated, and every size
// that the header claims is checked against the bytes that are really there, so that
// a hostile file gets a clear error and never a crash or a huge allocation.
#include "sign/BmpReader.h"

#include "sign/Descriptor.h"
#include "sign/Errors.h"
#include "sign/TransparentDraw.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sign {
namespace {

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

[[noreturn]] void invalidBitmap(BmpRefusal reason) { throw Refused<EInvalidGraphic>(InvalidBitmapText, reason); }
[[noreturn]] void readError(BmpRefusal reason) { throw Refused<EReadError>(ReadErrorText, reason); }

// Little-endian fields; the caller has made sure they lie inside the bytes.
std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
        | (std::uint32_t(p[3]) << 24);
}
std::int32_t les32(const std::uint8_t* p) { return std::int32_t(le32(p)); }

// One colour channel of a 16- or 32-bit pixel: where its bits are and how many.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
};

Channel channelOf(std::uint32_t mask)
{
    Channel c;
    c.mask = mask;
    if (mask == 0)
        return c; // the channel is absent and reads as 0
    c.shift = std::countr_zero(mask);
    const std::uint32_t bits = mask >> c.shift;
    if ((bits & (bits + 1)) != 0)
        invalidBitmap(BmpRefusal::MaskWithHoles);
    c.bits = std::popcount(bits);
    return c;
}

// A channel's value scaled to 0..255, so that its largest value gives 255.
std::uint32_t channelValue(const Channel& c, std::uint32_t pixel)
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

std::uint64_t rowBytes(const Header& h)
{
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
    if (h.dataOffset < tableStart)
        invalidBitmap(BmpRefusal::PixelOffsetInHeaders);
    if (h.dataOffset > file.size())
        invalidBitmap(BmpRefusal::PixelOffsetPastEnd);

    if (h.bitsPerPixel <= 8) {
        // Only the entries before the pixels count; indices past them are black.
        const std::uint64_t room = (h.dataOffset - tableStart) / std::uint64_t(h.paletteEntrySize);
        h.paletteOffset = tableStart;
        h.paletteEntries = std::min({declaredEntries, std::uint64_t(1) << h.bitsPerPixel, room});
        if (h.paletteEntries == 0)
            invalidBitmap(BmpRefusal::NoPalette);
    }

    std::array<std::uint32_t, 3> masks{};
    if (h.compression == CompressionBitfields) {
        const std::uint8_t* m = masksAfterHeader ? info + InfoHeaderSize : info + 40;
        masks = {le32(m), le32(m + 4), le32(m + 8)};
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
        if (h.width * h.height > std::max(RleFreePixels, RlePixelsPerByte * std::int64_t(available)))
            invalidBitmap(BmpRefusal::RlePictureLargerThanStream);
    } else if (rowBytes(h) * std::uint64_t(h.height) > available) {
        readError(BmpRefusal::PixelRowsCutShort);
    }
    return h;
}

using Palette = std::array<Pixel, 256>;

Palette readPalette(const Header& h, std::span<const std::uint8_t> file)
{
    Palette palette;
    palette.fill(rgb(0, 0, 0));
    for (std::uint64_t i = 0; i < h.paletteEntries; ++i) {
        const std::uint8_t* e = file.data() + h.paletteOffset + i * std::uint64_t(h.paletteEntrySize);
        palette[i] = rgb(e[2], e[1], e[0]);
    }
    return palette;
}

// The columns and rows of the picture that are decoded: all of them, or the part that
// shows in an area the picture is centred in.
struct Part {
    std::int64_t left = 0, top = 0, width = 0, height = 0;
};

Part partToKeep(const Header& h, const std::optional<ShownArea>& shownIn)
{
    Part part{0, 0, h.width, h.height};
    if (!shownIn)
        return part;
    // Centred with each division truncated toward zero: a picture wider than the area
    // shows from column (w - area) / 2 on, and what shows then starts at the area's left.
    if (h.width > shownIn->width) {
        part.left = (h.width - shownIn->width) / 2;
        part.width = shownIn->width;
    }
    if (h.height > shownIn->height) {
        part.top = (h.height - shownIn->height) / 2;
        part.height = shownIn->height;
    }
    return part;
}

// Columns [first, first + count) of one row of stored pixels into `dst`.
void decodeRow(const Header& h, const Palette& palette, const std::uint8_t* src, std::int64_t first,
               std::int64_t count, Pixel* dst)
{
    const std::int64_t end = first + count;
    switch (h.bitsPerPixel) {
    case 1:
        for (std::int64_t x = first; x < end; ++x)
            *dst++ = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
        break;
    case 4:
        for (std::int64_t x = first; x < end; ++x)
            *dst++ = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
        break;
    case 8:
        for (std::int64_t x = first; x < end; ++x)
            *dst++ = palette[src[x]];
        break;
    case 24:
        for (const std::uint8_t* p = src + first * 3; p < src + end * 3; p += 3)
            *dst++ = rgb(p[2], p[1], p[0]);
        break;
    case 32:
        if (h.channels[0].mask == 0x00FF0000 && h.channels[1].mask == 0x0000FF00
            && h.channels[2].mask == 0x000000FF) {
            for (const std::uint8_t* p = src + first * 4; p < src + end * 4; p += 4)
                *dst++ = rgb(p[2], p[1], p[0]); // alpha is ignored
            break;
        }
        [[fallthrough]];
    case 16: {
        const auto& [r, g, b] = h.channels;
        const int step = h.bitsPerPixel / 8;
        for (const std::uint8_t* p = src + first * step; p < src + end * step; p += step) {
            const std::uint32_t v = step == 2 ? le16(p) : le32(p);
            *dst++ = rgb(int(channelValue(r, v)), int(channelValue(g, v)), int(channelValue(b, v)));
        }
        break;
    }
    default:
        invalidBitmap(BmpRefusal::UnsupportedDepth); // parseHeader lets no other depth through
    }
}

const std::uint8_t* storedRow(const Header& h, std::span<const std::uint8_t> file, std::int64_t y)
{
    const std::int64_t stored = h.topDown ? y : h.height - 1 - y;
    return file.data() + h.dataOffset + std::uint64_t(stored) * rowBytes(h);
}

void decodeRows(const Header& h, const Palette& palette, std::span<const std::uint8_t> file, const Part& part,
                Bitmap& out)
{
    for (std::int64_t y = 0; y < part.height; ++y)
        decodeRow(h, palette, storedRow(h, file, part.top + y), part.left, part.width,
                  &out.pixels[std::size_t(y) * std::size_t(part.width)]);
}

// RLE8 and RLE4. Rows count from the bottom. Pixels the stream leaves out keep colour
// index 0; runs past the end of a row are cut, and a move past the last row ends the
// picture. A stream that ends before its end-of-bitmap mark (or before its last row)
// is cut short.
// Returns the whole picture's bottom-left pixel, which the kept part may not hold.
Pixel decodeRle(const Header& h, const Palette& palette, std::span<const std::uint8_t> stream, const Part& part,
                Bitmap& out)
{
    Pixel bottomLeft = palette[0];
    const bool rle4 = h.compression == CompressionRle4;
    std::size_t pos = 0;
    std::int64_t x = 0;
    std::int64_t row = 0; // from the bottom
    auto next = [&]() -> std::uint8_t {
        if (pos >= stream.size())
            readError(BmpRefusal::RleStreamCutShort);
        return stream[pos++];
    };
    auto put = [&](std::uint8_t index) {
        const std::int64_t y = h.height - 1 - row;
        if (x >= part.left && x < part.left + part.width && y >= part.top && y < part.top + part.height)
            out.pixels[std::size_t(y - part.top) * std::size_t(part.width) + std::size_t(x - part.left)] =
                palette[index];
        if (x == 0 && row == 0)
            bottomLeft = palette[index];
        ++x;
    };

    while (row < h.height) {
        const std::uint8_t count = next();
        const std::uint8_t value = next();
        if (count > 0) { // a run of one index (RLE4: two alternating indices)
            for (int i = 0; i < count; ++i)
                put(rle4 ? ((i & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            ++row;
            break;
        case 1: // end of bitmap
            return bottomLeft;
        case 2: { // move right and up
            const std::uint8_t dx = next();
            const std::uint8_t dy = next();
            x += dx;
            row += dy;
            break;
        }
        default: { // literal indices, padded to an even number of bytes
            const int pixels = value;
            const int bytes = rle4 ? (pixels + 1) / 2 : pixels;
            std::uint8_t packed = 0;
            for (int i = 0; i < pixels; ++i) {
                if (!rle4) {
                    put(next());
                } else if ((i & 1) == 0) {
                    packed = next();
                    put(packed >> 4);
                } else {
                    put(packed & 0x0F);
                }
            }
            if (bytes & 1)
                next();
            break;
        }
        }
    }
    return bottomLeft;
}

// The bytes of a regular file, never more than `limits` allows, read without ever
// waiting on anything but the disk: the name is first looked at without opening what
// it names (O_PATH), so that a FIFO is never waited on and a device never opened; only
// a regular file is opened for reading, the very one that was looked at. The size is
// taken once: a file that grows meanwhile is read up to that size.
std::vector<std::uint8_t> readRegularFile(const std::string& path, const BmpLimits& limits)
{
    const Descriptor named(::open(path.c_str(), O_PATH | O_CLOEXEC));
    if (!named.valid())
        throw openError(path, errno);
    struct stat status {};
    if (::fstat(named.get(), &status) != 0)
        throw openError(path, errno);
    if (S_ISDIR(status.st_mode))
        throw openError(path, EISDIR);
    if (!S_ISREG(status.st_mode))
        throw openError(path, NotRegularFileText);
    if (std::uint64_t(status.st_size) > limits.maxFileBytes)
        invalidBitmap(BmpRefusal::FileLargerThanLimit);

    // Through /proc the file that was looked at is opened, even if the name has been
    // given to something else meanwhile; without /proc, by its name again, checked again.
    const std::string self = "/proc/self/fd/" + std::to_string(named.get());
    constexpr int ReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    Descriptor file(::open(self.c_str(), ReadFlags));
    if (!file.valid() && (errno == ENOENT || errno == ENOTDIR))
        file = Descriptor(::open(path.c_str(), ReadFlags));
    if (!file.valid())
        throw openError(path, errno);
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0)
        throw openError(path, errno);
    if (!S_ISREG(opened.st_mode) || opened.st_dev != status.st_dev || opened.st_ino != status.st_ino)
        throw openError(path, NotRegularFileText);

    std::vector<std::uint8_t> bytes(std::size_t(status.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(file.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            readError(BmpRefusal::ReadFailed);
        if (n == 0)
            break; // the file was cut short meanwhile: the reader sees fewer bytes
        got += std::size_t(n);
    }
    bytes.resize(got);
    return bytes;
}

} // namespace

Bitmap decodeBmp(std::span<const std::uint8_t> bytes, const BmpLimits& limits, std::optional<ShownArea> shownIn)
{
    if (shownIn && (shownIn->width < 1 || shownIn->height < 1))
        throw invalidSizeError(shownIn->width, shownIn->height);
    const Header h = parseHeader(bytes, limits);
    const Palette palette = readPalette(h, bytes);
    const Part part = partToKeep(h, shownIn);

    Bitmap out(int(part.width), int(part.height), palette[0]);
    out.monochrome = h.bitsPerPixel == 1;
    Pixel bottomLeft = 0;
    if (h.compression == CompressionRle8 || h.compression == CompressionRle4) {
        bottomLeft = decodeRle(h, palette, bytes.subspan(std::size_t(h.dataOffset)), part, out);
    } else {
        decodeRows(h, palette, bytes, part, out);
        decodeRow(h, palette, storedRow(h, bytes, h.height - 1), 0, 1, &bottomLeft);
    }
    // A part keeps the whole picture's transparent colour.
    if (part.width != h.width || part.height != h.height)
        out.transparentKey = bottomLeft;
    return out;
}

Bitmap readBmpFile(const std::string& path, const BmpLimits& limits, std::optional<ShownArea> shownIn)
{
    const std::vector<std::uint8_t> bytes = readRegularFile(path, limits);
    return decodeBmp(bytes, limits, shownIn);
}

Bitmap readFaceFile(const std::string& path)
{
    return readBmpFile(path, FaceFileLimits, ShownArea{FaceAreaWidth, FaceAreaHeight});
}

} // namespace sign
