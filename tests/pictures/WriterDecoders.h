/*
 * Decodes GIF, PNG and JPEG bytes held in memory into Bitmaps of opaque RGB. The GIF and JPEG
 * decoders also return facts about how the file was built, copied out before the library's state
 * is released. giflib pulls its input through a callback and a read position, while libpng and
 * libjpeg read the byte buffer directly.
 */
#pragma once
// Reads the writers' files back with each format's own library, for the tests and the
// benchmark's quality figures.
#include "sign/Bitmap.h"

#include <cstdint>
#include <cstring>
#include <cstdio> // jpeglib.h needs FILE
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <stdexcept>
#include <vector>

namespace writer_decoders {

using Bytes = std::vector<std::uint8_t>;

// Without an image, left, top and interlaced keep these defaults, which a check for a plain image
// at 0, 0 would not accept.
struct GifFacts {
    sign::Bitmap picture;
    bool globalTable = true;
    int imageCount = 0;
    int left = -1, top = -1;
    bool interlaced = true;
    int localTableSize = 0;
    int extensionBlocks = -1;
    int screenWidth = 0, screenHeight = 0, background = -1;
};

struct MemoryReader {
    const Bytes* bytes;
    std::size_t at = 0;
};

inline int readGifBytes(GifFileType* gif, GifByteType* into, int size)
{
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    // Never reads past the end: with 10 bytes left and 16 asked for, it copies 10 and returns 10,
    // and giflib takes the short count as a read error.
    const std::size_t n = std::min(std::size_t(size), reader->bytes->size() - reader->at);
    std::memcpy(into, reader->bytes->data() + reader->at, n);
    reader->at += n;
    return int(n);
}

inline GifFacts decodeGif(const Bytes& bytes)
{
    MemoryReader reader{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, readGifBytes, &error);
    if (!gif)
        throw std::runtime_error("DGifOpen failed");
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        throw std::runtime_error("DGifSlurp failed");
    }
    GifFacts facts;
    facts.globalTable = gif->SColorMap != nullptr;
    facts.imageCount = gif->ImageCount;
    facts.screenWidth = gif->SWidth;
    facts.screenHeight = gif->SHeight;
    facts.background = gif->SBackGroundColor;
    facts.extensionBlocks = gif->ExtensionBlockCount;
    if (gif->ImageCount > 0) {
        const SavedImage& image = gif->SavedImages[0];
        facts.left = image.ImageDesc.Left;
        facts.top = image.ImageDesc.Top;
        facts.interlaced = image.ImageDesc.Interlace;
        // giflib keeps extensions that precede an image with that image and trailing ones with the
        // file, so the sum covers both. Extensions before a second or later image are not counted.
        facts.extensionBlocks += image.ExtensionBlockCount;
        // A local table takes precedence over the global one; localTableSize stays 0 when the
        // global one is used.
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        facts.localTableSize = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap->ColorCount : 0;
        const int w = image.ImageDesc.Width, h = image.ImageDesc.Height;
        facts.picture = sign::Bitmap(w, h);
        for (int i = 0; i < w * h; ++i) {
            const GifColorType c = map->Colors[image.RasterBits[i]];
            facts.picture.pixels[std::size_t(i)] = sign::rgb(c.Red, c.Green, c.Blue);
        }
    }
    // Frees the colour maps and raster too, so map and image must not be used after this.
    DGifCloseFile(gif, &error);
    return facts;
}

inline sign::Bitmap decodePng(const Bytes& bytes)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        throw std::runtime_error(image.message);
    // Must be set between the two calls: it fixes the buffer size and has libpng convert whatever
    // the file holds to 8-bit RGB.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    // With no background given, libpng composes transparent pixels onto what the buffer already
    // holds, here zeros, hence black. A row stride of 0 means tightly packed rows.
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        throw std::runtime_error(image.message);
    sign::Bitmap b(int(image.width), int(image.height));
    for (std::size_t i = 0; i < b.pixels.size(); ++i)
        b.pixels[i] = sign::rgb(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    return b;
}

struct JpegFacts {
    sign::Bitmap picture;
    int components = 0;
    bool progressive = true;
    bool jfif = false;
};

inline JpegFacts decodeJpeg(const Bytes& bytes)
{
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    JpegFacts facts;
    // The file's own count, so a greyscale JPEG gives 1 although its pixels come out as RGB.
    facts.components = cinfo.num_components;
    facts.progressive = cinfo.progressive_mode;
    facts.jfif = cinfo.saw_JFIF_marker;
    // Reading the header sets a default output space, so this must come after it and before
    // decompression starts.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    facts.picture = sign::Bitmap(int(cinfo.output_width), int(cinfo.output_height));
    std::vector<JSAMPLE> row(std::size_t(cinfo.output_width) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Taken before the read, which advances output_scanline.
        const int y = int(cinfo.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        for (int x = 0; x < int(cinfo.output_width); ++x)
            facts.picture.at(x, y) = sign::rgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return facts;
}

} // namespace writer_decoders
