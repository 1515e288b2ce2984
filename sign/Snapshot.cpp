#include "sign/Snapshot.h"

#include "sign/TransparentDraw.h"

#include <algorithm>

namespace sign {

Bitmap cropTopLeft(const Bitmap& picture, int width, int height)
{
    Bitmap out(width, height, rgb(0, 0, 0));
    const int w = std::min(width, picture.width), h = std::min(height, picture.height);
    for (int y = 0; y < h; ++y)
        std::copy_n(&picture.pixels[std::size_t(y) * std::size_t(picture.width)], w,
                    &out.pixels[std::size_t(y) * std::size_t(width)]);
    return out;
}

Bitmap snapshotByRule(const Bitmap& windowImage)
{
    const Pixel key = windowImage.at(0, CornerCropRect.height - 1) | 0xFF000000u;
    Bitmap out(SnapshotRect.width, SnapshotRect.height);
    for (int y = 0; y < SnapshotRect.height; ++y) {
        for (int x = 0; x < SnapshotRect.width; ++x) {
            const Pixel p = windowImage.at(SnapshotRect.left + x, SnapshotRect.top + y) | 0xFF000000u;
            out.at(x, y) = p == key ? rgb(255, 255, 255) : p;
        }
    }
    return out;
}

Bitmap previewFromCrop(const Bitmap& cornerCrop)
{
    Bitmap preview(SnapshotRect.width, SnapshotRect.height, rgb(255, 255, 255));
    drawTransparent(preview, cornerCrop, PreviewDrawLeft, PreviewDrawTop);
    return preview;
}

} // namespace sign
