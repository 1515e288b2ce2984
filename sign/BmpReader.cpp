// The BMP reader: one file into one Bitmap, or a failure.
//
// Every field of the header is checked before anything is allocated, and every size
// that the header claims is checked against the bytes that are really there, so that
// a hostile file gets a clear error and never a crash or a huge allocation.
#include "sign/BmpReader.h"

#include "sign/BmpHeader.h"

#include "sign/Descriptor.h"
#include "sign/Errors.h"
#include "sign/TransparentDraw.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sign {
namespace {

using namespace bmp;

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
