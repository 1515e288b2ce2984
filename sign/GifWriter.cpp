#include "sign/Errors.h"
#include "sign/GifQuantizer.h"
#include "sign/ImageWriters.h"

#include <gif_lib.h>

// A GIF87a file through giflib: a logical screen of the picture's size without a
// global colour table, then one image at (0, 0) with its own colour table and
// nothing else: no extension block of any kind.
namespace sign {

namespace {

int appendBytes(GifFileType* gif, const GifByteType* data, int size)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + size);
    return size;
}

[[noreturn]] void fail(int error)
{
    const char* text = GifErrorString(error);
    throw Exception(std::string("giflib: ") + (text ? text : "erreur"));
}

// giflib wants a table of 2, 4, ..., 256 entries; the unused ones are black.
ColorMapObject* colourTable(const std::vector<Pixel>& palette)
{
    int size = 2;
    while (size < int(palette.size()))
        size *= 2;
    std::vector<GifColorType> colours(std::size_t(size), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < palette.size(); ++i)
        colours[i] = GifColorType{GifByteType(red(palette[i])), GifByteType(green(palette[i])),
                                  GifByteType(blue(palette[i]))};
    return GifMakeMapObject(size, colours.data());
}

// Closes the file (writing the trailer) however the writing ends.
struct GifCloser {
    GifFileType* gif;
    ~GifCloser()
    {
        if (gif)
            EGifCloseFile(gif, nullptr);
    }
};

struct MapFreer {
    ColorMapObject* map;
    ~MapFreer() { GifFreeMapObject(map); }
};

void putImage(GifFileType* gif, const IndexedPicture& indexed, ColorMapObject* table)
{
    constexpr int ColourResolution = 8;
    constexpr int BackgroundIndex = 0;
    if (EGifPutScreenDesc(gif, indexed.width, indexed.height, ColourResolution, BackgroundIndex, nullptr) == GIF_ERROR)
        fail(gif->Error);
    if (EGifPutImageDesc(gif, 0, 0, indexed.width, indexed.height, false, table) == GIF_ERROR)
        fail(gif->Error);
    std::vector<GifPixelType> row(std::size_t(indexed.width));
    for (int y = 0; y < indexed.height; ++y) {
        const auto* first = indexed.indices.data() + std::size_t(y) * std::size_t(indexed.width);
        row.assign(first, first + indexed.width);
        if (EGifPutLine(gif, row.data(), indexed.width) == GIF_ERROR)
            fail(gif->Error);
    }
}

} // namespace

std::vector<std::uint8_t> encodeGif(const Bitmap& picture)
{
    const IndexedPicture indexed = quantize(picture);
    std::vector<std::uint8_t> out;
    MapFreer table{colourTable(indexed.palette)};
    if (!table.map)
        fail(E_GIF_ERR_NOT_ENOUGH_MEM);
    int error = 0;
    GifCloser file{EGifOpen(&out, appendBytes, &error)};
    if (!file.gif)
        fail(error);
    EGifSetGifVersion(file.gif, false);
    putImage(file.gif, indexed, table.map);
    GifFileType* gif = file.gif;
    file.gif = nullptr;
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        fail(error);
    return out;
}

} // namespace sign
