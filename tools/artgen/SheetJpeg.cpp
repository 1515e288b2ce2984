/*
 * Compresses an image to JPEG in memory, one RGB row at a time. The order of the setup matters:
 * the error handler before the compressor is created, the input format before the defaults, and
 * the settings that differ from the defaults after them.
 */
#include "SheetJpeg.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace artgen {
namespace {

// libjpeg cannot unwind through its own frames; the generator simply stops.
[[noreturn]] void fail(j_common_ptr cinfo)
{
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    std::fprintf(stderr, "artgen: libjpeg: %s\n", message);
    std::exit(2);
}

} // namespace

Bytes jpeg(const QImage& image, int quality)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    // Set after jpeg_std_error, which fills in every handler. libjpeg relies on error_exit not
    // returning.
    jerr.error_exit = fail;
    jpeg_create_compress(&cinfo);

    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    Bytes out;
    {
        // Given a null buffer, libjpeg allocates one and replaces it as the data grows; freeing it
        // is left to the caller.
        jpeg_mem_dest(&cinfo, &buffer, &size);
        cinfo.image_width = static_cast<JDIMENSION>(image.width());
        cinfo.image_height = static_cast<JDIMENSION>(image.height());
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        jpeg_set_defaults(&cinfo);
        // TRUE caps the quantiser steps at 255, as baseline JPEG requires.
        jpeg_set_quality(&cinfo, quality, TRUE);
        cinfo.dct_method = JDCT_ISLOW;
        cinfo.write_JFIF_header = TRUE;
        cinfo.density_unit = 1;
        cinfo.X_density = 96;
        cinfo.Y_density = 96;
        jpeg_start_compress(&cinfo, TRUE);
        std::vector<JSAMPLE> row(static_cast<std::size_t>(image.width()) * 3);
        while (cinfo.next_scanline < cinfo.image_height) {
            const int y = static_cast<int>(cinfo.next_scanline);
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                row[x * 3] = static_cast<JSAMPLE>(qRed(c));
                row[x * 3 + 1] = static_cast<JSAMPLE>(qGreen(c));
                row[x * 3 + 2] = static_cast<JSAMPLE>(qBlue(c));
            }
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&cinfo, rows, 1);
        }
        // Writes out the last data and brings buffer and size up to date, so the copy has to come
        // after it.
        jpeg_finish_compress(&cinfo);
        out.assign(buffer, buffer + size);
    }
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

} // namespace artgen
