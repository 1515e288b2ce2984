// libFuzzer target for the BMP decoder. Any bytes must give either a whole picture or
// one of the reader's two failures, naming the check that refused; a crash, a sanitizer
// report, a stray exception, a failure without its reason or a picture that does not
// match its own size is a find.
#include "sign/BmpReader.h"
#include "sign/Errors.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const sign::Bitmap picture = sign::decodeBmp({data, size});
        if (picture.width <= 0 || picture.height <= 0
            || picture.pixels.size() != std::size_t(picture.width) * std::size_t(picture.height))
            __builtin_trap();
        for (sign::Pixel p : picture.pixels)
            if ((p >> 24) != 0xFF) // every pixel of a read picture is opaque
                __builtin_trap();
        // The part a face area shows: read too, and no larger than the area.
        const sign::Bitmap part = sign::decodeBmp({data, size}, {}, sign::ShownArea{132, 122});
        if (!part.valid() || part.width != std::min(picture.width, 132) || part.height != std::min(picture.height, 122))
            __builtin_trap();
    } catch (const sign::EReadError& e) {
        if (!dynamic_cast<const sign::BmpRefused*>(&e))
            __builtin_trap();
    } catch (const sign::EInvalidGraphic& e) {
        if (!dynamic_cast<const sign::BmpRefused*>(&e))
            __builtin_trap();
    }
    return 0;
}
