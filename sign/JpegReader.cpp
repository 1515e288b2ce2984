#include "sign/JpegReader.h"

#include "sign/Errors.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace sign {

namespace {

struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg's own error_exit ends the process; leave the decoder instead.
void leaveDecoder(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegFailure*>(cinfo->err)->jump, 1);
}

// A damaged stream is a failure, not a picture with grey rows.
void warningIsFailure(j_common_ptr cinfo, int level)
{
    if (level < 0)
        leaveDecoder(cinfo);
}

// Only plain data lives in this frame: the error handler may longjmp out of any call.
bool decompress(jpeg_decompress_struct& cinfo, JpegFailure& failure, std::span<const std::uint8_t> bytes,
                Bitmap& picture, std::vector<JSAMPLE>& row)
{
    if (setjmp(failure.jump))
        return false;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = cinfo.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const int width = int(cinfo.output_width);
    const bool grey = cinfo.output_components == 1;
    picture = Bitmap(width, int(cinfo.output_height));
    row.resize(std::size_t(width) * std::size_t(cinfo.output_components));
    while (cinfo.output_scanline < cinfo.output_height) {
        Pixel* out = picture.pixels.data() + std::size_t(cinfo.output_scanline) * std::size_t(width);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        const JSAMPLE* in = row.data();
        for (int x = 0; x < width; ++x, in += grey ? 1 : 3)
            out[x] = grey ? rgb(in[0], in[0], in[0]) : rgb(in[0], in[1], in[2]);
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

} // namespace

Bitmap decodeJpegPicture(std::span<const std::uint8_t> bytes)
{
    jpeg_decompress_struct cinfo{};
    JpegFailure failure{};
    cinfo.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = leaveDecoder;
    failure.manager.emit_message = warningIsFailure;
    Bitmap picture;
    std::vector<JSAMPLE> row;
    const bool done = !bytes.empty() && decompress(cinfo, failure, bytes, picture, row);
    jpeg_destroy_decompress(&cinfo);
    if (!done)
        throw EInvalidGraphic(InvalidBitmapText);
    return picture;
}

} // namespace sign
