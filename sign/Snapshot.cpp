#include "sign/Snapshot.h"

#include "sign/TransparentDraw.h"

namespace sign {

Bitmap previewFromCrop(const Bitmap& cornerCrop)
{
    Bitmap preview(SnapshotRect.width, SnapshotRect.height, rgb(255, 255, 255));
    drawTransparent(preview, cornerCrop, PreviewDrawLeft, PreviewDrawTop);
    return preview;
}

} // namespace sign
