#pragma once
#include "sign/Bitmap.h"
#include "sign/SignState.h"

// The one drawing of a sign. The window's sign panel shows it, a save writes it, the
// command line and the server answer it, so every door gives the same pixels. Safe to
// call on several threads at once (it needs the Qt application object, made on the
// main thread, and the program's fonts registered: render/Fonts.h).
namespace render {

// The sign panel as the window shows it, 166 × 218: the panel's colour and raised edge,
// then the board, the image background, the face and the lines, each cut at its own
// rectangle (the reset button that lies on the panel is not part of the sign).
sign::Bitmap renderSignPanel(const sign::SignState& sign);

// The picture a save writes, 132 × 122: the panel's pixels in the saved rectangle, with
// every pixel of the window's own colour white (sign::snapshotFromSignArea).
sign::Bitmap renderSign(const sign::SignState& sign);

} // namespace render
