#include "sign/Errors.h"
#include "sign/ImageWriters.h"
#include "sign/JpegFailure.h"

#include <bit>
#include <csetjmp>
#include <cstdlib>
#include <jpeglib.h>
#include <memory>

// A baseline JFIF file through libjpeg: its default parameters at quality 90.
namespace sign {

namespace {

constexpr int Quality = 90;

// libjpeg reads the picture's own rows: a 0xAARRGGBB pixel is B, G, R, A in memory,
// which it takes as B, G, R and a byte it ignores.
static_assert(std::endian::native == std::endian::little);

void setParameters(jpeg_compress_struct& cinfo, const Bitmap& picture)
{
    cinfo.image_width = JDIMENSION(picture.width);
    cinfo.image_height = JDIMENSION(picture.height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, Quality, TRUE);
}

// Only plain data lives in this frame: the error handler may longjmp out of any call.
// No C++ code runs inside libjpeg here: its destination is its own memory buffer
// (malloc'd, grown by libjpeg), and its error handler only formats and jumps.
bool compress(jpeg_compress_struct& cinfo, JpegFailure& failure, const Bitmap& picture,
              unsigned char** buffer, unsigned long* size)
{
    if (setjmp(failure.jump))
        return false;
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, buffer, size);
    setParameters(cinfo, picture);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg only reads the rows it is given, whatever its signature says.
        JSAMPROW row = reinterpret_cast<JSAMPROW>(
            const_cast<Pixel*>(&picture.pixels[std::size_t(cinfo.next_scanline) * std::size_t(picture.width)]));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

} // namespace

std::vector<std::uint8_t> encodeJpeg(const Bitmap& picture)
{
    requireWritable(ExportFormat::Jpg, picture);
    jpeg_compress_struct cinfo{};
    JpegFailure failure{};
    cinfo.err = jpegErrorManager(failure);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool written = compress(cinfo, failure, picture, &buffer, &size);
    jpeg_destroy_compress(&cinfo);
    // libjpeg's buffer is released also when the copy below runs out of memory.
    const std::unique_ptr<unsigned char, void (*)(void*)> owned(buffer, &std::free);
    if (!written)
        throw Exception(std::string("libjpeg: ") + failure.message);
    return std::vector<std::uint8_t>(buffer, buffer + size);
}

} // namespace sign
