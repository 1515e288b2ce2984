#include "sign/JpegReader.h"

#include "sign/Errors.h"
#include "sign/JpegFailure.h"

#include <bit>
#include <csetjmp>
#include <jpeglib.h>

namespace sign {

namespace {

// A damaged stream is a failure, not a picture with grey rows.
void warningIsFailure(j_common_ptr cinfo, int level)
{
    if (level < 0)
        leaveLibjpeg(cinfo);
}

// libjpeg writes the rows straight into the picture: B, G, R, 0xFF bytes are a
// 0xAARRGGBB pixel in memory.
static_assert(std::endian::native == std::endian::little);

// Only plain data lives in this frame: the error handler may longjmp out of any call.
bool decompress(jpeg_decompress_struct& cinfo, JpegFailure& failure, std::span<const std::uint8_t> bytes,
                Bitmap& picture)
{
    if (setjmp(failure.jump))
        return false;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    const std::size_t width = cinfo.output_width;
    picture = Bitmap(int(cinfo.output_width), int(cinfo.output_height));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(picture.pixels.data() + cinfo.output_scanline * width)};
        jpeg_read_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

} // namespace

Bitmap decodeJpegPicture(std::span<const std::uint8_t> bytes)
{
    jpeg_decompress_struct cinfo{};
    JpegFailure failure{};
    cinfo.err = jpegErrorManager(failure);
    failure.manager.emit_message = warningIsFailure;
    Bitmap picture;
    const bool done = !bytes.empty() && decompress(cinfo, failure, bytes, picture);
    jpeg_destroy_decompress(&cinfo);
    if (!done)
        throw EInvalidGraphic(InvalidBitmapText);
    return picture;
}

} // namespace sign
