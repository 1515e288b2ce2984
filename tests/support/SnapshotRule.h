#pragma once
// The saved picture by its rule, written out independently of the way the save makes
// it, for the tests to hold the save against.
#include "sign/Bitmap.h"
#include "sign/Snapshot.h"
#include "sign/TransparentDraw.h"

#include <algorithm>

namespace snapshot_rule {

// The top-left part of a picture, as a bitmap shrunk without scaling keeps it.
inline sign::Bitmap cropTopLeft(const sign::Bitmap& picture, int width, int height)
{
    sign::Bitmap out(width, height, sign::rgb(0, 0, 0));
    const int w = std::min(width, picture.width), h = std::min(height, picture.height);
    for (int y = 0; y < h; ++y)
        std::copy_n(&picture.pixels[std::size_t(y) * std::size_t(picture.width)], w,
                    &out.pixels[std::size_t(y) * std::size_t(width)]);
    return out;
}

// The window's pixels in SnapshotRect, with every pixel of the key colour (the corner
// crop's bottom-left pixel, window pixel (0, 178)) turned white.
inline sign::Bitmap snapshotByRule(const sign::Bitmap& windowImage)
{
    using sign::SnapshotRect;
    const sign::Pixel key = windowImage.at(0, sign::CornerCropRect.height - 1) | 0xFF000000u;
    sign::Bitmap out(SnapshotRect.width, SnapshotRect.height);
    for (int y = 0; y < SnapshotRect.height; ++y) {
        for (int x = 0; x < SnapshotRect.width; ++x) {
            const sign::Pixel p = windowImage.at(SnapshotRect.left + x, SnapshotRect.top + y) | 0xFF000000u;
            out.at(x, y) = p == key ? sign::rgb(255, 255, 255) : p;
        }
    }
    return out;
}

// The saved picture the way the save once built it, held against the rule: a white
// 132 × 122 bitmap onto which the corner crop is drawn transparent at (-24, -57), where
// the preview's origin lies left of and above it.
inline constexpr int PreviewDrawLeft = -24;
inline constexpr int PreviewDrawTop = -57;

inline sign::Bitmap previewFromCrop(const sign::Bitmap& cornerCrop)
{
    sign::Bitmap preview(sign::SnapshotRect.width, sign::SnapshotRect.height, sign::rgb(255, 255, 255));
    sign::drawTransparent(preview, cornerCrop, PreviewDrawLeft, PreviewDrawTop);
    return preview;
}

} // namespace snapshot_rule
