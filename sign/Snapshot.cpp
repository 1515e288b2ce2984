#include "sign/Snapshot.h"

#include "sign/TransparentDraw.h"

namespace sign {

Bitmap previewFromCrop(const Bitmap& cornerCrop)
{
    Bitmap preview(SnapshotRect.width, SnapshotRect.height, rgb(255, 255, 255));
    drawTransparent(preview, cornerCrop, PreviewDrawLeft, PreviewDrawTop);
    return preview;
}

Bitmap snapshotFromSignArea(Bitmap signArea)
{
    requireValid(signArea);
    const Pixel key = toPixel(WindowColor);
    for (Pixel& p : signArea.pixels)
        p = (p | 0xFF000000u) == key ? rgb(255, 255, 255) : (p | 0xFF000000u);
    return signArea;
}

} // namespace sign
