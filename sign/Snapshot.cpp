/*
 * Turns a picture's window-coloured pixels white, forcing alpha to 255 first so that it cannot
 * affect the match.
 */
#include "sign/Snapshot.h"

#include "sign/Color.h"

namespace sign {

Bitmap snapshotFromSignArea(Bitmap signArea)
{
    requireValid(signArea);
    const Pixel key = toPixel(WindowColor);
    for (Pixel& p : signArea.pixels)
        p = (p | 0xFF000000u) == key ? rgb(255, 255, 255) : (p | 0xFF000000u);
    return signArea;
}

} // namespace sign
