#pragma once
#include "sign/Bitmap.h"

#include <cstdint>
#include <span>

namespace sign {

// Decodes a JPEG picture in memory with libjpeg's default decoding (accurate integer
// transform, smooth upsampling), opaque RGB; grey pictures come out grey. Damaged or
// truncated data, data that is no JPEG, or a picture of more than 2^26 pixels (refused
// from its header): EInvalidGraphic.
Bitmap decodeJpegPicture(std::span<const std::uint8_t> bytes);

} // namespace sign
