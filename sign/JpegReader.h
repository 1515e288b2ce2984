#pragma once
#include "sign/Bitmap.h"

#include <cstdint>
#include <functional>
#include <span>

namespace sign {

// Decodes a JPEG picture in memory with libjpeg's default decoding (accurate integer
// transform, smooth upsampling), opaque RGB; grey pictures come out grey. Damaged or
// truncated data, data that is no JPEG, or a picture of more than 2^26 pixels (refused
// from its header): EInvalidGraphic.
Bitmap decodeJpegPicture(std::span<const std::uint8_t> bytes);

// The same decoding a band of rows at a time, for a picture that is only drawn and never
// held whole: `band` gets each band (the picture's width, at most `bandRows` rows; it may
// take the pixels) and the picture row it starts at, and returns whether it wants more.
// Failures as decodeJpegPicture, thrown once the bands before the fault have been given.
using JpegBand = std::function<bool(int top, Bitmap& band)>;
void decodeJpegBands(std::span<const std::uint8_t> bytes, int bandRows, const JpegBand& band);

struct PictureSize {
    int width = 0;
    int height = 0;
};

// A JPEG picture's size, from its header alone. No JPEG header: EInvalidGraphic.
PictureSize jpegPictureSize(std::span<const std::uint8_t> bytes);

} // namespace sign
