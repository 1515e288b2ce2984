#include "sign/JpegReader.h"

#include "sign/Errors.h"
#include "sign/JpegFailure.h"

#include <algorithm>
#include <cstdint>
#include <bit>
#include <csetjmp>
#include <jpeglib.h>
#include <limits>
#include <utility>

namespace sign {

namespace {

// The most pixels a picture may have: the same bound as the BMP reader's, checked from
// the header before anything is allocated.
constexpr std::int64_t MaxJpegPixels = std::int64_t(1) << 26;

// A damaged stream is a failure, not a picture with grey rows.
void warningIsFailure(j_common_ptr cinfo, int level) noexcept
{
    if (level < 0)
        leaveLibjpeg(cinfo);
}

// libjpeg writes the rows straight into the band: B, G, R, 0xFF bytes are a 0xAARRGGBB
// pixel in memory.
static_assert(std::endian::native == std::endian::little);

// Only plain data lives in this frame: the error handler may longjmp out of any libjpeg
// call (never out of `give`, which has returned before the next one). libjpeg calls
// none of our C++ code: `give` and the band's allocation run here, between its calls,
// so an exception from them leaves through C++ frames only.
bool decompress(jpeg_decompress_struct& cinfo, JpegFailure& failure, std::span<const std::uint8_t> bytes,
                int bandRows, Bitmap& band, const JpegBand& give)
{
    if (setjmp(failure.jump))
        return false;
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRA;
    if (std::int64_t(cinfo.image_width) * std::int64_t(cinfo.image_height) > MaxJpegPixels)
        return false;
    jpeg_start_decompress(&cinfo);
    const int width = int(cinfo.output_width);
    const int height = int(cinfo.output_height);
    while (int(cinfo.output_scanline) < height) {
        const int top = int(cinfo.output_scanline);
        const int rows = std::min(bandRows, height - top);
        // A new band only where the size changes (the last one) or its pixels were taken.
        if (band.width != width || band.height != rows ||
            band.pixels.size() != std::size_t(width) * std::size_t(rows))
            band = Bitmap(width, rows);
        while (int(cinfo.output_scanline) < top + rows) {
            JSAMPROW row[1] = {reinterpret_cast<JSAMPROW>(
                band.pixels.data() + std::size_t(int(cinfo.output_scanline) - top) * std::size_t(width))};
            jpeg_read_scanlines(&cinfo, row, 1);
        }
        if (!give(top, band)) {
            jpeg_abort_decompress(&cinfo);
            return true;
        }
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

// libjpeg's decompressor with our failure handling, released on every way out.
struct Decompressor {
    jpeg_decompress_struct cinfo{};
    JpegFailure failure{};

    Decompressor()
    {
        cinfo.err = jpegErrorManager(failure);
        failure.manager.emit_message = warningIsFailure;
        jpeg_create_decompress(&cinfo);
    }
    ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
};

bool readHeader(jpeg_decompress_struct& cinfo, JpegFailure& failure, std::span<const std::uint8_t> bytes)
{
    if (setjmp(failure.jump))
        return false;
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    return true;
}

} // namespace

void decodeJpegBands(std::span<const std::uint8_t> bytes, int bandRows, const JpegBand& band)
{
    Decompressor jpeg;
    Bitmap rows;
    if (bytes.empty() || !decompress(jpeg.cinfo, jpeg.failure, bytes, std::max(bandRows, 1), rows, band))
        throw EInvalidGraphic(InvalidBitmapText);
}

Bitmap decodeJpegPicture(std::span<const std::uint8_t> bytes)
{
    Bitmap picture;
    decodeJpegBands(bytes, std::numeric_limits<int>::max(), [&picture](int, Bitmap& whole) {
        picture = std::move(whole);
        return true;
    });
    return picture;
}

PictureSize jpegPictureSize(std::span<const std::uint8_t> bytes)
{
    Decompressor jpeg;
    if (bytes.empty() || !readHeader(jpeg.cinfo, jpeg.failure, bytes))
        throw EInvalidGraphic(InvalidBitmapText);
    return {int(jpeg.cinfo.image_width), int(jpeg.cinfo.image_height)};
}

} // namespace sign
