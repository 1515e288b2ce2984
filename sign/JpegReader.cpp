#include "sign/JpegReader.h"

#include "sign/Errors.h"
#include "sign/JpegFailure.h"

#include <cstdint>
#include <bit>
#include <csetjmp>
#include <jpeglib.h>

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

// libjpeg writes the rows straight into the picture: B, G, R, 0xFF bytes are a 0xAARRGGBB
// pixel in memory.
static_assert(std::endian::native == std::endian::little);

// Only plain data lives in these two frames: the error handler may longjmp out of any
// libjpeg call. The picture is made between them, in the caller, where a failure to
// allocate it throws as it should.
bool readSize(jpeg_decompress_struct& cinfo, JpegFailure& failure, std::span<const std::uint8_t> bytes)
{
    if (setjmp(failure.jump))
        return false;
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRA;
    if (std::int64_t(cinfo.image_width) * std::int64_t(cinfo.image_height) > MaxJpegPixels)
        return false;
    jpeg_start_decompress(&cinfo);
    return true;
}

bool readRows(jpeg_decompress_struct& cinfo, JpegFailure& failure, Bitmap& picture)
{
    if (setjmp(failure.jump))
        return false;
    while (int(cinfo.output_scanline) < picture.height) {
        JSAMPROW row[1] = {reinterpret_cast<JSAMPROW>(
            picture.pixels.data() + std::size_t(cinfo.output_scanline) * std::size_t(picture.width))};
        jpeg_read_scanlines(&cinfo, row, 1);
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

} // namespace

Bitmap decodeJpegPicture(std::span<const std::uint8_t> bytes)
{
    Decompressor jpeg;
    if (bytes.empty() || !readSize(jpeg.cinfo, jpeg.failure, bytes))
        throw EInvalidGraphic(InvalidBitmapText);
    Bitmap picture(int(jpeg.cinfo.output_width), int(jpeg.cinfo.output_height));
    if (!readRows(jpeg.cinfo, jpeg.failure, picture))
        throw EInvalidGraphic(InvalidBitmapText);
    return picture;
}

} // namespace sign
