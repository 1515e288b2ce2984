/*
 * Turns WebP bytes into a Bitmap, plus two facts from the bitstream header that the pixels alone
 * can't show: how the file was coded and whether it declares alpha. A failed header read or decode
 * throws.
 */
#pragma once
// Reads a WebP file back with libwebp's own decoder, for the tests and the benchmark.
#include "sign/Bitmap.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>
#include <webp/decode.h>

namespace writer_decoders {

struct WebpFacts {
    sign::Bitmap picture;
    bool lossless = false;
    bool alpha = true;
};

inline WebpFacts decodeWebp(const std::vector<std::uint8_t>& bytes)
{
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK)
        throw std::runtime_error("WebPGetFeatures failed");
    int width = 0, height = 0;
    const std::unique_ptr<std::uint8_t, void (*)(void*)> rgb(
        WebPDecodeRGB(bytes.data(), bytes.size(), &width, &height), WebPFree);
    if (!rgb)
        throw std::runtime_error("WebPDecodeRGB failed");
    WebpFacts facts;
    // libwebp gives 1 for lossy, 2 for lossless and 0 for undefined or mixed, so a mixed file
    // counts as not lossless.
    facts.lossless = features.format == 2;
    facts.alpha = features.has_alpha != 0;
    facts.picture = sign::Bitmap(width, height);
    const std::uint8_t* p = rgb.get();
    // Rows are packed without padding: at width 132, pixel 132, the first of the second row,
    // starts at byte 396.
    for (std::size_t i = 0; i < facts.picture.pixels.size(); ++i)
        facts.picture.pixels[i] = sign::rgb(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
    return facts;
}

} // namespace writer_decoders
