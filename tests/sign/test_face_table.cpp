#include "sign/FaceTable.h"

#include <gtest/gtest.h>

#include <set>

using namespace sign;

struct HitCase {
    int x, y;
    std::optional<int> face;
    std::optional<SignLayout> layout;
};

TEST(FaceTable, HitTestEdges)
{
    const HitCase cases[] = {
        {85, 81, 1, TwoLineLayout},     {86, 81, 2, TwoLineLayout},
        {85, 82, 9, TwoLineLayout},     {687, 159, 16, TwoLineLayout},
        {0, 160, 20, ThreeLineLayout},  {687, 239, 27, ThreeLineLayout},
        {-5, -7, 1, TwoLineLayout},     {-1, 200, 20, ThreeLineLayout},
        {688, 10, std::nullopt, TwoLineLayout}, {5000, 239, std::nullopt, ThreeLineLayout},
        {10, 240, std::nullopt, std::nullopt},  {700, 300, std::nullopt, std::nullopt},
        {171, 100, 10, TwoLineLayout},  {172, 100, 11, TwoLineLayout},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "x=" << c.x << " y=" << c.y);
        const FacePick pick = hitTest(c.x, c.y);
        EXPECT_EQ(pick.faceNumber, c.face);
        EXPECT_EQ(pick.layout, c.layout);
    }
}

TEST(FaceTable, EveryCellsCornersPickItsFace)
{
    // The sheet's cells as the window's layout gives them, written out here rather than
    // taken from the table the code builds.
    const int columns[8][2] = {{0, 85}, {86, 171}, {172, 257}, {258, 343}, {344, 429}, {430, 515}, {516, 601}, {602, 687}};
    const struct {
        int top, bottom, firstFace;
        SignLayout layout;
    } rows[3] = {{0, 81, 1, TwoLineLayout}, {82, 159, 9, TwoLineLayout}, {160, 239, 20, ThreeLineLayout}};
    std::set<int> seen;
    for (const auto& row : rows)
        for (int c = 0; c < 8; ++c)
            for (const int x : {columns[c][0], columns[c][1]})
                for (const int y : {row.top, row.bottom}) {
                    SCOPED_TRACE(testing::Message() << "x=" << x << " y=" << y);
                    const FacePick pick = hitTest(x, y);
                    EXPECT_EQ(pick.faceNumber, row.firstFace + c);
                    EXPECT_EQ(pick.layout, row.layout);
                    seen.insert(pick.faceNumber.value_or(0));
                }
    EXPECT_EQ(seen.size(), 24u);
}

TEST(FaceTable, FileNames)
{
    EXPECT_EQ(faceFileName(5), "Faces//05.bmp");
    EXPECT_EQ(faceFileName(27), "Faces//27.bmp");
    EXPECT_EQ(FaceTable[16].number, 20);
    EXPECT_EQ(FaceTable[15].number, 16);
}
