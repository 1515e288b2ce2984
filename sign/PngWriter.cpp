#include "sign/Errors.h"
#include "sign/ImageWriters.h"

#include <bit>
#include <csetjmp>
#include <exception>
#include <new>
#include <png.h>
#include <zlib.h>

// A truecolour PNG through libpng: IHDR, IDAT, IEND and nothing else; every row with
// the Sub filter; zlib at level 7 with its own defaults for everything else.
namespace sign {

namespace {

// libpng keeps each IDAT as large as its compression buffer; a chunk must stay under 64 KiB.
constexpr std::size_t IdatChunkLimit = 65535;
constexpr int ZlibLevel = 7;

// Where libpng's output goes, and what stopped it: a C++ exception may not unwind
// through libpng's frames, so an append that fails is kept here, reported to libpng as
// its own error (which ends the writing), and thrown again once libpng has returned.
struct PngSink {
    std::vector<std::uint8_t> bytes;
    std::exception_ptr failure;
    char message[128];
};

void appendBytes(png_structp png, png_bytep data, png_size_t size) noexcept
{
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    try {
        sink->bytes.insert(sink->bytes.end(), data, data + size);
        return;
    } catch (...) {
        sink->failure = std::current_exception();
    }
    // Outside the handler: png_error leaves by longjmp.
    png_error(png, "write failed");
}

void flushNothing(png_structp) noexcept {}

void keepMessage(png_structp png, png_const_charp message) noexcept
{
    auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
    snprintf(sink->message, sizeof sink->message, "%s", message);
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) noexcept {}

void setCompression(png_structp png)
{
    // libpng's own limit for the pictures it writes is a million pixels a side; the
    // door check has already held the picture to what PNG can hold.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, ZlibLevel);
    // Setting a filter makes libpng pick Z_FILTERED; zlib's own default is wanted.
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    png_set_compression_mem_level(png, 8);
    png_set_compression_window_bits(png, 15);
    png_set_compression_method(png, Z_DEFLATED);
    png_set_compression_buffer_size(png, IdatChunkLimit);
}

// libpng reads the picture's own rows: a 0xAARRGGBB pixel is B, G, R, A in memory,
// and libpng swaps the first three and leaves out the fourth before filtering.
static_assert(std::endian::native == std::endian::little);

// Only plain data lives in this frame: png_longjmp may leave it at any libpng call.
bool writePng(png_structp png, png_infop info, const Bitmap& picture)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    setCompression(png);
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(&picture.pixels[std::size_t(y) * std::size_t(picture.width)]));
    png_write_end(png, nullptr);
    return true;
}

} // namespace

std::vector<std::uint8_t> encodePng(const Bitmap& picture)
{
    requireWritable(ExportFormat::Png, picture);
    PngSink sink{};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, keepMessage, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::bad_alloc();
    }
    png_set_write_fn(png, &sink, appendBytes, flushNothing);
    const bool written = writePng(png, info, picture);
    png_destroy_write_struct(&png, &info);
    if (sink.failure)
        std::rethrow_exception(sink.failure);
    if (!written)
        throw Exception(std::string("libpng: ") + sink.message);
    return std::move(sink.bytes);
}

} // namespace sign
