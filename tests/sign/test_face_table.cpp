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

TEST(FaceTable, EveryPointOfTheSheetPicksItsCellAndNever17To19)
{
    std::set<int> seen;
    for (int y = -2; y < 241; ++y) {
        for (int x = -2; x < 690; ++x) {
            const FacePick pick = hitTest(x, y);
            if (!pick.faceNumber)
                continue;
            const int n = *pick.faceNumber;
            EXPECT_FALSE(n >= 17 && n <= 19);
            seen.insert(n);
            const FaceEntry& e = *std::find_if(FaceTable.begin(), FaceTable.end(),
                                               [n](const FaceEntry& f) { return f.number == n; });
            if (x >= 0 && y >= 0) {
                ASSERT_TRUE(x >= e.xMin && x <= e.xMax && y >= e.yMin && y <= e.yMax)
                    << "x=" << x << " y=" << y << " face " << n;
            }
            EXPECT_EQ(pick.layout, e.layout);
        }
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
