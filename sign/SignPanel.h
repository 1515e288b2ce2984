#pragma once
#include "sign/Snapshot.h"

namespace sign {

// Where the sign is drawn: the sign panel, its place in the window and the places of
// the sign's parts in it, in panel pixels.
inline constexpr Rect SignPanelRect{8, 31, 166, 218};

// The board and the image background share the face area's columns; their tops and
// heights come from the layout.
inline constexpr int ShapeLeft = 16;
inline constexpr int ShapeWidth = 132;
inline constexpr int BoardTop = 28;

// The face area: a face is centred in it and cut at its edges.
inline constexpr Rect FaceAreaRect{16, 28, 132, 122};

// The three lines of writing: each a single line centred in its rectangle and cut at
// its edges.
inline constexpr Rect LineRects[3] = {{20, 29, 125, 13}, {20, 48, 125, 13}, {20, 67, 125, 13}};

// The part of the panel that a saved picture holds (the window's SnapshotRect).
inline constexpr Rect SnapshotInPanel{SnapshotRect.left - SignPanelRect.left, SnapshotRect.top - SignPanelRect.top,
                                      SnapshotRect.width, SnapshotRect.height};

} // namespace sign
