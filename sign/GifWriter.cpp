#include "sign/Errors.h"
#include "sign/GifQuantizer.h"
#include "sign/ImageWriters.h"
#include "sign/IndexedGif.h"

#include <exception>
#include <gif_lib.h>
#include <new>

// A GIF87a file through giflib: a logical screen of the picture's size without a
// global colour table, then one image at (0, 0) with its own colour table and
// nothing else: no extension block of any kind.
namespace sign {

namespace {

// Where giflib's output goes, and what stopped it when appending failed: a C++
// exception may not unwind through giflib's frames, so it is kept here and thrown again
// once giflib has returned.
struct GifSink {
    std::vector<std::uint8_t> bytes;
    std::exception_ptr failure;
};

int appendBytes(GifFileType* gif, const GifByteType* data, int size) noexcept
{
    auto* sink = static_cast<GifSink*>(gif->UserData);
    if (sink->failure)
        return 0;
    try {
        sink->bytes.insert(sink->bytes.end(), data, data + size);
        return size;
    } catch (...) {
        // A short count is giflib's own write failure (E_GIF_ERR_WRITE_FAILED).
        sink->failure = std::current_exception();
        return 0;
    }
}

[[noreturn]] void fail(const GifSink& sink, int error)
{
    if (sink.failure)
        std::rethrow_exception(sink.failure);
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

void putImage(GifFileType* gif, const GifSink& sink, const IndexedPicture& indexed, ColorMapObject* table)
{
    constexpr int ColourResolution = 8;
    constexpr int BackgroundIndex = 0;
    if (EGifPutScreenDesc(gif, indexed.width, indexed.height, ColourResolution, BackgroundIndex, nullptr) == GIF_ERROR)
        fail(sink, gif->Error);
    if (EGifPutImageDesc(gif, 0, 0, indexed.width, indexed.height, false, table) == GIF_ERROR)
        fail(sink, gif->Error);
    std::vector<GifPixelType> row(std::size_t(indexed.width));
    for (int y = 0; y < indexed.height; ++y) {
        const auto* first = indexed.indices.data() + std::size_t(y) * std::size_t(indexed.width);
        row.assign(first, first + indexed.width);
        if (EGifPutLine(gif, row.data(), indexed.width) == GIF_ERROR)
            fail(sink, gif->Error);
    }
}

void requireWritableIndices(const IndexedPicture& indexed)
{
    if (indexed.width < 1 || indexed.height < 1 || indexed.width > maxSide(ExportFormat::Gif)
        || indexed.height > maxSide(ExportFormat::Gif))
        throw formatSizeError(formatName(ExportFormat::Gif), indexed.width, indexed.height);
    const std::size_t colours = indexed.palette.size();
    if (colours < 1 || colours > std::size_t(MaxGifColours)
        || indexed.indices.size() != std::size_t(indexed.width) * std::size_t(indexed.height))
        throw EInvalidGraphic(InvalidBitmapText);
    for (const std::uint8_t index : indexed.indices)
        if (index >= colours)
            throw EInvalidGraphic(InvalidBitmapText);
}

} // namespace

std::vector<std::uint8_t> encodeGif(const Bitmap& picture)
{
    requireWritable(ExportFormat::Gif, picture);
    return encodeIndexedGif(quantize(picture));
}

std::vector<std::uint8_t> encodeIndexedGif(const IndexedPicture& indexed)
{
    requireWritableIndices(indexed);
    GifSink sink;
    MapFreer table{colourTable(indexed.palette)};
    if (!table.map)
        throw std::bad_alloc();
    int error = 0;
    GifCloser file{EGifOpen(&sink, appendBytes, &error)};
    if (!file.gif)
        fail(sink, error);
    EGifSetGifVersion(file.gif, false);
    putImage(file.gif, sink, indexed, table.map);
    GifFileType* gif = file.gif;
    file.gif = nullptr;
    if (EGifCloseFile(gif, &error) == GIF_ERROR || sink.failure)
        fail(sink, error);
    return std::move(sink.bytes);
}

} // namespace sign
