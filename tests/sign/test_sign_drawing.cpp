#include "sign/SignLayout.h"
#include "sign/SignState.h"
#include "sign/Snapshot.h"
#include "sign/TransparentDraw.h"
#include "tests/support/SnapshotRule.h"

#include <gtest/gtest.h>

using namespace sign;
using snapshot_rule::cropTopLeft;
using snapshot_rule::snapshotByRule;

TEST(SignLayout, PresetsLeaveTheBandBetweenBoardAndBackground)
{
    // In panel rows: the board from row 28, a band the shapes leave to the panel, and
    // the background down to row 169 whatever the number of lines.
    struct Rows {
        SignLayout layout;
        int boardBottom, bandTop, bandBottom;
    };
    for (const Rows& r : {Rows{TwoLineLayout, 60, 61, 79}, Rows{ThreeLineLayout, 79, 80, 100}}) {
        EXPECT_EQ(28 + r.layout.BoardHeight - 1, r.boardBottom);
        EXPECT_EQ(r.layout.BackgroundTop, r.bandBottom + 1);
        EXPECT_EQ(r.boardBottom + 1, r.bandTop);
        EXPECT_EQ(r.layout.BackgroundTop + r.layout.BackgroundHeight - 1, 169);
    }
    EXPECT_FALSE(TwoLineLayout.ThirdLineShown);
    EXPECT_TRUE(ThreeLineLayout.ThirdLineShown);
}

TEST(Colors, StoredValuesResolve)
{
    EXPECT_EQ(toPixel(WindowColor), rgb(82, 104, 118));
    EXPECT_EQ(toPixel(16744576), rgb(128, 128, 255));
    EXPECT_EQ(toPixel(217), rgb(217, 0, 0));
    EXPECT_EQ(toPixel(clBtnFace), rgb(240, 240, 240));
    EXPECT_EQ(toPixel(clWindowText), rgb(0, 0, 0));
    EXPECT_EQ(fromRgb(82, 104, 118), WindowColor);
}

TEST(TransparentDraw, LeavesOutTheBottomLeftColourAndClips)
{
    const Pixel key = rgb(84, 109, 142), ink = rgb(10, 20, 30);
    Bitmap face(3, 2, key);
    face.at(1, 0) = ink;
    face.at(2, 1) = ink;
    Bitmap target(4, 3, rgb(1, 1, 1));
    drawTransparent(target, face, 2, 1);
    EXPECT_EQ(target.at(2, 1), rgb(1, 1, 1)); // key colour left out
    EXPECT_EQ(target.at(3, 1), ink);
    EXPECT_EQ(target.at(3, 2), rgb(1, 1, 1)); // (1,1) of the face is key
    // (4,2) would be the second ink pixel: clipped away without a fault.

    Bitmap mono(2, 2, rgb(0, 0, 0));
    mono.monochrome = true;
    mono.at(0, 0) = rgb(255, 255, 255);
    EXPECT_EQ(transparentColor(mono), rgb(255, 255, 255));

    const Bitmap alpha = withKeyTransparent(face);
    EXPECT_EQ(alpha.at(0, 0), 0u); // transparent, and a valid premultiplied pixel
    EXPECT_EQ(alpha.at(1, 0), ink);
}

TEST(TransparentDraw, CentresPicturesInTheFaceArea)
{
    EXPECT_EQ(centredIn(FaceAreaWidth, FaceAreaHeight, 132, 122), (Offset{0, 0}));
    EXPECT_EQ(centredIn(FaceAreaWidth, FaceAreaHeight, 156, 179), (Offset{-12, -28}));
    EXPECT_EQ(centredIn(FaceAreaWidth, FaceAreaHeight, 135, 125), (Offset{-1, -1}));
    EXPECT_EQ(centredIn(FaceAreaWidth, FaceAreaHeight, 1, 1), (Offset{65, 60}));
}

TEST(Snapshot, RuleAndPreviewPathAgree)
{
    // A window image with a gradient, the window colour in the key corner, and a few
    // pixels of the window colour inside the snapshot rectangle.
    Bitmap window(WindowWidth, WindowHeight, toPixel(WindowColor));
    for (int y = 30; y < 250; ++y)
        for (int x = 8; x < 174; ++x)
            window.at(x, y) = rgb(x & 0xFF, y & 0xFF, (x * y) & 0xFF);
    window.at(30, 70) = toPixel(WindowColor);
    window.at(155, 178) = toPixel(WindowColor);

    const Bitmap crop = cropTopLeft(window, CornerCropRect.width, CornerCropRect.height);
    ASSERT_EQ(crop.width, 156);
    ASSERT_EQ(crop.height, 179);
    EXPECT_EQ(crop.at(155, 178), window.at(155, 178));

    const Bitmap byRule = snapshotByRule(window);
    EXPECT_EQ(snapshot_rule::previewFromCrop(crop), byRule);
    EXPECT_EQ(byRule.at(30 - 24, 70 - 57), rgb(255, 255, 255));
    EXPECT_EQ(byRule.at(131, 121), rgb(255, 255, 255));
    EXPECT_EQ(byRule.at(0, 0), window.at(24, 57));
    EXPECT_EQ(byRule.at(100, 100), window.at(124, 157));
}

TEST(SignState, ASignForAChoiceIsTheResetSignWithThatFaceLinesAndColours)
{
    // What the window holds after a reset, a press on a two-line face, typing and the
    // three colour buttons; an unset colour is the one a cancelled dialog gives.
    SignChoice choice;
    choice.layout = TwoLineLayout;
    choice.face = Bitmap(3, 2, rgb(1, 2, 3));
    choice.lines = {u"Salut", u"les amis", u"cachée"};
    choice.writing = fromRgb(255, 0, 0);
    choice.board = fromRgb(255, 255, 0);
    const SignState s = signFor(choice);
    EXPECT_EQ(s.BoardHeight, TwoLineLayout.BoardHeight);
    EXPECT_EQ(s.BackgroundTop, TwoLineLayout.BackgroundTop);
    EXPECT_EQ(s.BackgroundHeight, TwoLineLayout.BackgroundHeight);
    EXPECT_FALSE(s.ThirdLineShown);
    EXPECT_FALSE(s.ThirdEditShown);
    EXPECT_EQ(s.FacePicture, choice.face);
    EXPECT_EQ(s.LineTexts, choice.lines);
    EXPECT_EQ(s.LineColors, (std::array<TColor, 3>{*choice.writing, *choice.writing, *choice.writing}));
    // The board's ring keeps the reset's white; the background is one colour.
    EXPECT_EQ(s.BoardColor, *choice.board);
    EXPECT_EQ(s.BoardPenColor, ResetBoardColor);
    EXPECT_EQ(s.BackgroundColor, ResetBackgroundColor);
    EXPECT_EQ(s.BackgroundPenColor, ResetBackgroundColor);
}

TEST(SignState, TheResetLookKeepsTheFaceAndTheTexts)
{
    SignState s = withBackgroundColour(withLayout(SignState{}, TwoLineLayout), fromRgb(9, 9, 9));
    s.FacePicture = Bitmap(2, 2, rgb(4, 5, 6));
    s.LineTexts = {u"a", u"b", u"c"};
    const SignState reset = withResetLook(s);
    EXPECT_EQ(reset.FacePicture, s.FacePicture);
    EXPECT_EQ(reset.LineTexts, s.LineTexts);
    EXPECT_EQ(withLayout(SignState{}, ThreeLineLayout).BoardHeight, reset.BoardHeight);
    EXPECT_TRUE(reset.ThirdLineShown && reset.ThirdEditShown);
    EXPECT_EQ(reset.BoardColor, clWhite);
    EXPECT_EQ(reset.BoardPenColor, clWhite);
    EXPECT_EQ(reset.BackgroundColor, clBtnFace);
    EXPECT_EQ(reset.BackgroundPenColor, clBtnFace);
    EXPECT_EQ(reset.LineColors, (std::array<TColor, 3>{clBlack, clBlack, clBlack}));
}
