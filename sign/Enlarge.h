#pragma once
#include "sign/Bitmap.h"
#include "sign/Errors.h"
#include "sign/GifQuantizer.h"

namespace sign {

// A sign is offered at 1 to 4 times its size, for screens of high density: each of its
// pixels becomes a square of scale × scale pixels, never a blend, so the letters' edges
// stay as sharp as in the window.
inline constexpr int MinScale = 1;
inline constexpr int MaxScale = 4;

// EInvalidGraphic "Agrandissement non valide : <scale> (de 1 à 4)".
EInvalidGraphic scaleError(long long scale);

// scaleError unless scale lies in MinScale .. MaxScale.
void requireScale(int scale);

// The picture with every pixel repeated scale × scale times; its other fields (one bit,
// transparent colour) as they are. After requireValid and requireScale; a result of more
// than MaxBitmapPixels pixels: EInvalidGraphic "Taille d'image non valide : <w> × <h>".
Bitmap enlarge(const Bitmap& picture, int scale);

// The same for a picture of palette indices: the palette as it is, every index repeated
// scale × scale times. Indices that disagree with the size: EInvalidGraphic "Image de
// bitmap non valide".
IndexedPicture enlarge(const IndexedPicture& picture, int scale);

} // namespace sign
