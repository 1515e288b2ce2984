#pragma once
#include "sign/GifQuantizer.h"

#include <cstdint>
#include <vector>

namespace sign {

// The GIF file of a picture whose colours are already chosen: encodeGif's file, for a
// caller that holds the indices itself (a picture enlarged after its colour reduction
// keeps the palette of its own size). Refuses, before anything is written, a picture
// that GIF cannot hold (EInvalidGraphic "Le format GIF ne peut pas contenir une image de
// 70000 × 10 pixels") and indices that disagree with the size or the palette, or a
// palette of no entry or more than MaxGifColours (EInvalidGraphic "Image de bitmap non
// valide").
std::vector<std::uint8_t> encodeIndexedGif(const IndexedPicture& indexed);

} // namespace sign
