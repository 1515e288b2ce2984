// libFuzzer target for the writers: the bytes choose a picture's size (1 to 300 pixels a
// side) and its pixels, of at most 256 colours or of any, and a scale; every writer's file
// is read back by its format's own library. PNG, BMP, WebP and a GIF of at most 256
// colours must give the picture back exactly; a GIF of more colours and a JPEG must give
// its size; an enlarged GIF must be the GIF of scale 1 with every pixel a square.
#include "WebpDecoder.h"
#include "WriterDecoders.h"
#include "sign/BmpReader.h"
#include "sign/Errors.h"
#include "sign/Enlarge.h"
#include "sign/ImageWriters.h"
#include "sign/ScaledWriters.h"
#include "sign/WebpWriter.h"

#include <cstddef>
#include <cstdint>

namespace {

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t next() { return size == 0 ? 0 : data[at++ % size]; }
};

sign::Bitmap pictureFrom(Input& in, bool& fewColours)
{
    const int width = 1 + (in.next() | (in.next() << 8)) % 300;
    const int height = 1 + (in.next() | (in.next() << 8)) % 300;
    fewColours = (in.next() & 1) != 0;
    sign::Bitmap picture(width, height);
    for (sign::Pixel& p : picture.pixels) {
        if (fewColours) { // a 6 x 6 x 6 cube of 216 colours
            const int i = in.next();
            p = sign::rgb(i % 6 * 51, i / 6 % 6 * 51, i / 36 % 6 * 51);
        } else {
            p = sign::rgb(in.next(), in.next(), in.next());
        }
    }
    return picture;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in{data, size};
    bool fewColours = false;
    const sign::Bitmap picture = pictureFrom(in, fewColours);
    const int scale = 1 + in.next() % sign::MaxScale;
    using namespace writer_decoders;

    const writer_decoders::GifFacts gif = decodeGif(sign::encodeGif(picture));
    if (gif.picture.width != picture.width || gif.picture.height != picture.height)
        __builtin_trap();
    if (fewColours && gif.picture != picture)
        __builtin_trap();
    // Kept to some 100 000 pixels, so that a run stays quick under the sanitizers.
    if (std::size_t(scale * scale) * picture.pixels.size() <= 100000
        && decodeGif(sign::encodeGifScaled(picture, scale)).picture != sign::enlarge(gif.picture, scale))
        __builtin_trap();

    if (decodeWebp(sign::encodeWebp(picture)).picture != picture)
        __builtin_trap();

    if (decodePng(sign::encodePng(picture)) != picture)
        __builtin_trap();

    sign::Bitmap bmp = sign::decodeBmp(sign::encodeBmp(picture));
    if (bmp.pixels != picture.pixels || bmp.width != picture.width || bmp.height != picture.height)
        __builtin_trap();

    const writer_decoders::JpegFacts jpeg = decodeJpeg(sign::encodeJpeg(picture));
    if (jpeg.picture.width != picture.width || jpeg.picture.height != picture.height || jpeg.components != 3)
        __builtin_trap();
    return 0;
}
