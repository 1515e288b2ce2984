#pragma once
#include "BmpFiles.h"

namespace artgen {

// A baseline JFIF JPEG of an RGB32 image: libjpeg's defaults (YCbCr, chroma 2 x 2,
// Huffman tables of the standard), the given quality, 96 dots per inch.
Bytes jpeg(const QImage& image, int quality);

} // namespace artgen
