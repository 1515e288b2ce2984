#pragma once
#include "sign/Bitmap.h"
#include "sign/ImageWriters.h"
#include "sign/SignOrder.h"

#include <cstdint>
#include <vector>

// The writers at 1 to 4 times the picture's size (see enlarge). At scale 1 each gives
// the bytes of the plain encoder, so a sign asked for at its own size is the file it has
// always been.
namespace sign {

// The picture enlarged, then encoded; a GIF keeps the colours that the picture's own
// size gets (encodeGifScaled). Refuses, before anything is enlarged, a scale outside
// MinScale .. MaxScale (scaleError) and an enlarged size that the format cannot hold
// (EInvalidGraphic "Le format PNG ne peut pas contenir une image de ... pixels", with the
// enlarged size), besides every refusal of the plain encoder.
std::vector<std::uint8_t> encodeScaled(ExportFormat format, const Bitmap& picture, int scale);

// The GIF of the picture's colour reduction at its own size, every index then repeated
// scale × scale times: the same palette at every scale, and each pixel of the enlarged
// file the colour of the pixel it comes from in the file of scale 1.
std::vector<std::uint8_t> encodeGifScaled(const Bitmap& picture, int scale);

// encodeWebp of the enlarged picture, with the same refusals.
std::vector<std::uint8_t> encodeWebpScaled(const Bitmap& picture, int scale);

// The file of a checked order's sign: its picture, at 132 × 122, enlarged by the order's
// scale and encoded in its format (encodeScaled). The one road from a picture to the
// bytes every door gives.
std::vector<std::uint8_t> encodeOrder(const CheckedOrder& order, const Bitmap& picture);

} // namespace sign
