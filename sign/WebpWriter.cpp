#include "sign/WebpWriter.h"

#include "sign/Errors.h"

#include <bit>
#include <exception>
#include <new>
#include <string>
#include <webp/encode.h>

// A lossless WebP through libwebp's advanced interface, every setting fixed here so that
// the bytes depend on the picture alone: no threads, one effort level, and the colours
// kept exactly.
namespace sign {

namespace {

// The effort, from 0 to 9. On signs, level 4 takes half the time of libwebp's default 6
// for files under 1 % larger at their own size (3 % at twice it); below 3 the files grow
// by a fifth and more, and above 7 the time by six times and more for a few bytes.
constexpr int LosslessLevel = 4;

static_assert(MaxWebpSide == WEBP_MAX_DIMENSION);

// Where libwebp's output goes, and what stopped it: a C++ exception may not unwind
// through libwebp's frames, so an append that fails is kept here, reported to libwebp as
// its own write failure (which ends the encoding), and thrown again once it has returned.
struct WebpSink {
    std::vector<std::uint8_t> bytes;
    std::exception_ptr failure;
};

int appendBytes(const std::uint8_t* data, std::size_t size, const WebPPicture* picture) noexcept
{
    auto* sink = static_cast<WebpSink*>(picture->custom_ptr);
    if (sink->failure)
        return 0;
    try {
        sink->bytes.insert(sink->bytes.end(), data, data + size);
        return 1;
    } catch (...) {
        sink->failure = std::current_exception();
        return 0;
    }
}

// Frees what libwebp allocated for the picture however the encoding ends.
struct PictureFreer {
    WebPPicture* picture;
    ~PictureFreer() { WebPPictureFree(picture); }
};

const char* reason(WebPEncodingError error)
{
    switch (error) {
    case VP8_ENC_ERROR_INVALID_CONFIGURATION: return "configuration non valide";
    case VP8_ENC_ERROR_BAD_DIMENSION: return "taille d'image non valide";
    case VP8_ENC_ERROR_BAD_WRITE: return "écriture impossible";
    case VP8_ENC_ERROR_FILE_TOO_BIG: return "fichier trop grand";
    default: return "erreur";
    }
}

[[noreturn]] void fail(const WebpSink& sink, WebPEncodingError error)
{
    if (sink.failure)
        std::rethrow_exception(sink.failure);
    if (error == VP8_ENC_ERROR_OUT_OF_MEMORY || error == VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY)
        throw std::bad_alloc();
    throw Exception(std::string("libwebp: ") + reason(error));
}

// libwebp reads the picture's own rows: a 0xAARRGGBB pixel is B, G, R, A in memory,
// which it takes as B, G, R and a byte it ignores, so the file is opaque.
static_assert(std::endian::native == std::endian::little);

} // namespace

void requireWritableWebp(const Bitmap& picture)
{
    requireValid(picture);
    if (picture.width < 1 || picture.height < 1 || picture.width > MaxWebpSide || picture.height > MaxWebpSide)
        throw formatSizeError(WebpFormatName, picture.width, picture.height);
}

std::vector<std::uint8_t> encodeWebp(const Bitmap& picture)
{
    requireWritableWebp(picture);
    WebPConfig config;
    if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, LosslessLevel))
        throw Exception("libwebp: version incompatible");
    config.exact = 1;
    config.thread_level = 0;
    WebPPicture target;
    if (!WebPPictureInit(&target))
        throw Exception("libwebp: version incompatible");
    target.use_argb = 1;
    target.width = picture.width;
    target.height = picture.height;
    PictureFreer freer{&target};
    WebpSink sink;
    if (!WebPPictureImportBGRX(&target, reinterpret_cast<const std::uint8_t*>(picture.pixels.data()),
                               4 * picture.width))
        throw std::bad_alloc();
    target.writer = appendBytes;
    target.custom_ptr = &sink;
    if (!WebPEncode(&config, &target) || sink.failure)
        fail(sink, target.error_code);
    return std::move(sink.bytes);
}

} // namespace sign
