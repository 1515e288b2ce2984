#pragma once
#include "sign/Bitmap.h"
#include "sign/Color.h"
#include "sign/SignLayout.h"
#include "sign/SignOrder.h"

#include <array>
#include <optional>
#include <string>

namespace sign {

// The sign: one field per property of the sign that the program changes, with the
// values the stored layout creates the window with. It is the sign's one model: the
// window's handlers change it and show it, the renderer draws it, and the command line
// and the server build it with the functions below.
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

// The geometry and third line of a layout; everything else stays.
SignState withLayout(SignState sign, const SignLayout& layout);
// What a reset gives: the three-line layout with the third line and its box shown, a
// white board, the button-face background and black writing. The face and the texts are
// the reset's own business (it reads face 20 and keeps the texts), so they stay here.
SignState withResetLook(SignState sign);
// The three lines in one colour.
SignState withWritingColour(SignState sign, TColor colour);
// The board's inside; its one-pixel ring keeps the colour of the last reset.
SignState withBoardColour(SignState sign, TColor colour);
// The image background, ring and inside.
SignState withBackgroundColour(SignState sign, TColor colour);

// What a sign is asked for by: a face and its layout, up to three lines and the three
// colours, each unset one the reset's.
struct SignChoice {
    SignLayout layout = ThreeLineLayout;
    Bitmap face;
    std::array<std::u16string, 3> lines;
    std::optional<TColor> writing;
    std::optional<TColor> board;
    std::optional<TColor> background;
};
// The sign the window shows after a reset, a press on that face and the lines and
// colours chosen: the sign that the window would save.
SignState signFor(SignChoice choice);
// The same for an order the checker took, with its face's layout. `face`: the face's
// picture, read by the door. OrderRefused for a face that is none of the sheet.
SignState signFor(const CheckedOrder& order, Bitmap face);

} // namespace sign
