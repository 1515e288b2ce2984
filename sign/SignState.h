#pragma once
#include "sign/Bitmap.h"
#include "sign/Color.h"
#include "sign/SignLayout.h"

#include <array>
#include <string>

namespace sign {

// The variable part of the sign, one field per control property the program changes,
// with the values the stored layout creates the window with. The window keeps these in
// its controls and builds them from this record; the tests speak of the sign in it.
struct SignState {
    Bitmap FacePicture;
    int BoardHeight = 33;
    int BackgroundTop = 28;
    int BackgroundHeight = 90;
    bool ThirdLineShown = true;
    bool ThirdEditShown = false;
    std::array<std::u16string, 3> LineTexts{u"---", u"---", u"---"};
    std::array<TColor, 3> LineColors{clBlack, clWindowText, clWindowText};
    TColor BoardColor = 16744576;
    TColor BoardPenColor = 16744576;
    TColor BackgroundColor = 16744576;
    TColor BackgroundPenColor = 16744576;

    bool operator==(const SignState&) const = default;
};

// The colours and geometry a reset gives (the face and the texts are not touched here).
inline constexpr TColor ResetLineColor = clBlack;
inline constexpr TColor ResetBoardColor = clWhite;
inline constexpr TColor ResetBackgroundColor = clBtnFace;

// The face file the reset loads.
inline constexpr const char* ResetFaceFile = "Faces//20.bmp";

} // namespace sign
