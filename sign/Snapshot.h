#pragma once
#include "sign/Bitmap.h"

namespace sign {

// The size of the window image that a save renders.
inline constexpr int WindowWidth = 705;
inline constexpr int WindowHeight = 505;

// The window's top-left corner that a save puts on the clipboard.
inline constexpr Rect CornerCropRect{0, 0, 156, 179};

// The window pixels that a saved picture holds.
inline constexpr Rect SnapshotRect{24, 57, 132, 122};

// The same picture from the window's pixels in SnapshotRect alone: the key colour is
// the window's own colour, which the corner crop's bottom-left pixel always shows, so
// every pixel of that colour turns white.
Bitmap snapshotFromSignArea(Bitmap signArea);

} // namespace sign
