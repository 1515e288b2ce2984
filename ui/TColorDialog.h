#pragma once
#include "sign/Color.h"

#include <array>

class Platform;

// The colour chooser as the window keeps it: the colour it opens on (the last one
// accepted, black at first) and the user's 16 custom colours, both kept for the
// window's life and changed only when the user accepts.
class TColorDialog {
public:
    sign::TColor Color = sign::clBlack;
    std::array<sign::TColor, 16> CustomColors;

    TColorDialog() { CustomColors.fill(sign::clWhite); }

    // True on OK (Color then holds the choice); false when cancelled or not shown.
    bool Execute(Platform& platform);
};
