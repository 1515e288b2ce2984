#pragma once
#include "sign/Bitmap.h"

#include <cstdint>
#include <vector>

// Lossless WebP: the picture's pixels exactly, usually in fewer bytes than PNG.
namespace sign {

// "WebP", as the format is named in its refusals.
inline constexpr const char* WebpFormatName = "WebP";

// The largest width and height a WebP file holds: its fields are 14 bits.
inline constexpr int MaxWebpSide = 16383;

// Refuses, before anything is encoded, a picture that WebP cannot hold: empty or wider
// or taller than MaxWebpSide (EInvalidGraphic "Le format WebP ne peut pas contenir une
// image de 20000 × 10 pixels"), or a Bitmap whose fields disagree (EInvalidGraphic
// "Image de bitmap non valide").
void requireWritableWebp(const Bitmap& picture);

// The complete bytes of a lossless WebP file (a RIFF holding one VP8L image), opaque
// like the other formats' files, the same bytes for the same picture on every run.
// After requireWritableWebp. A failure of libwebp: Exception with its reason; no memory:
// std::bad_alloc.
std::vector<std::uint8_t> encodeWebp(const Bitmap& picture);

} // namespace sign
