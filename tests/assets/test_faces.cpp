// The face files: format, board outline by face number, a clean silhouette on the
// key colour, and the initial face of the window.
#include "AssetFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

using namespace assets;

namespace {

constexpr Rgb Key{84, 109, 142};
constexpr Rgb Black{0, 0, 0};

int boardBottom(int number)
{
    return number >= 20 ? 52 : 33;
}

int distance(const Rgb& a, const Rgb& b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Whether p lies on the straight road between the key colour and q, away from both
// ends: what an antialiased edge leaves between the background and the figure.
bool blendOfKeyAnd(const Rgb& p, const Rgb& q)
{
    const double dr = q.r - Key.r, dg = q.g - Key.g, db = q.b - Key.b;
    const double len2 = dr * dr + dg * dg + db * db;
    if (len2 == 0)
        return false;
    const double t = ((p.r - Key.r) * dr + (p.g - Key.g) * dg + (p.b - Key.b) * db) / len2;
    if (t <= 0.08 || t >= 0.92)
        return false;
    const double er = Key.r + t * dr - p.r, eg = Key.g + t * dg - p.g, eb = Key.b + t * db - p.b;
    return std::max({std::abs(er), std::abs(eg), std::abs(eb)}) <= 10.0;
}

class FaceFile : public testing::TestWithParam<int> {};

} // namespace

TEST_P(FaceFile, IsAn8BitBottomUpBmpOf132By122At96Dpi)
{
    const Bytes file = readAll(faceFile(GetParam()));
    const Bmp bmp = decodeBmp(file);
    EXPECT_EQ(bmp.headerSize, 40u);
    EXPECT_EQ(bmp.width, 132);
    EXPECT_EQ(bmp.height, 122); // positive: rows stored bottom-up
    EXPECT_EQ(bmp.bits, 8);
    EXPECT_EQ(bmp.compression, 0u);
    EXPECT_EQ(bmp.xPerMetre, 3780u);
    EXPECT_EQ(bmp.yPerMetre, 3780u);
    EXPECT_EQ(bmp.palette.size(), 256u);
    EXPECT_EQ(le32(file, 10), 14u + 40u + 256u * 4u);
}

TEST_P(FaceFile, BoardOutlineRowsFollowTheFaceNumberAndItsInsideIsKey)
{
    const int number = GetParam(), bottom = boardBottom(number);
    const Bmp bmp = decodeBmp(readAll(faceFile(number)));
    EXPECT_EQ(bmp.at(0, 121), Key) << "bottom-left pixel";
    int wrong = 0;
    for (int x = 0; x < 132; ++x) {
        wrong += !(bmp.at(x, 0) == Black);
        wrong += !(bmp.at(x, bottom) == Black);
    }
    for (int y = 0; y <= bottom; ++y) {
        wrong += !(bmp.at(0, y) == Black);
        wrong += !(bmp.at(131, y) == Black);
    }
    EXPECT_EQ(wrong, 0) << "outline pixels that are not black";
    int inside = 0;
    for (int y = 1; y < bottom; ++y)
        for (int x = 1; x < 131; ++x)
            inside += !(bmp.at(x, y) == Key);
    EXPECT_EQ(inside, 0) << "board pixels that are not the key colour";
    // The row under the outline belongs to the figure: the two-line boards must
    // not show a second outline there.
    int below = 0;
    for (int x = 0; x < 132; ++x)
        below += bmp.at(x, bottom + 1) == Black;
    EXPECT_LT(below, 20);
    // The stick meets the board.
    int stick = 0;
    for (int x = 1; x < 131; ++x)
        stick += !(bmp.at(x, bottom + 1) == Key);
    EXPECT_GT(stick, 0);
    // The export leaves out the last two rows: nothing of the figure lies there.
    for (int y = 120; y < 122; ++y)
        for (int x = 0; x < 132; ++x)
            ASSERT_EQ(bmp.at(x, y), Key) << "x=" << x << " y=" << y;
}

TEST_P(FaceFile, SilhouetteIsHardEdgedAgainstTheKeyColour)
{
    const Bmp bmp = decodeBmp(readAll(faceFile(GetParam())));
    int figure = 0;
    const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
    for (int y = 0; y < 122; ++y)
        for (int x = 0; x < 132; ++x) {
            const Rgb p = bmp.at(x, y);
            if (p == Key)
                continue;
            ++figure;
            bool touchesKey = false;
            for (int k = 0; k < 4; ++k) {
                const int nx = x + dx[k], ny = y + dy[k];
                touchesKey |= nx >= 0 && ny >= 0 && nx < 132 && ny < 122 && bmp.at(nx, ny) == Key;
            }
            if (!touchesKey)
                continue;
            ASSERT_GE(distance(p, Key), 40) << "a near-key pixel at x=" << x << " y=" << y;
            for (int k = 0; k < 4; ++k) {
                const int nx = x + dx[k], ny = y + dy[k];
                if (nx < 0 || ny < 0 || nx >= 132 || ny >= 122)
                    continue;
                const Rgb q = bmp.at(nx, ny);
                if (q == Key || q == p)
                    continue;
                ASSERT_FALSE(blendOfKeyAnd(p, q))
                    << "pixel x=" << x << " y=" << y << " blends the key colour with its neighbour";
            }
        }
    EXPECT_GT(figure, 132 * 2 + 2 * boardBottom(GetParam()) + 1500) << "the figure is drawn";
}

INSTANTIATE_TEST_SUITE_P(Faces, FaceFile, testing::ValuesIn(faceNumbers()),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Face" + std::to_string(info.param);
                         });

TEST(FaceFiles, NoFileFor17To19AndEveryFaceIsItsOwn)
{
    for (int n : {17, 18, 19})
        EXPECT_FALSE(exists(faceFile(n))) << n;
    std::set<std::vector<Rgb>> seen;
    for (int n : faceNumbers()) {
        const Bmp bmp = decodeBmp(readAll(faceFile(n)));
        std::vector<Rgb> below(bmp.pixels.begin() + 132 * (boardBottom(n) + 1), bmp.pixels.end());
        EXPECT_TRUE(seen.insert(below).second) << "face " << n << " repeats another face";
    }
}

TEST(FaceFiles, InitialFaceIsFace20ByteForByte)
{
    EXPECT_EQ(readAll("assets/initial-face.bmp"), readAll(faceFile(20)));
}

// A blend in the middle of the road is caught; the pure colours are not.
TEST(FaceFiles, BlendRuleCatchesAnAntialiasedEdge)
{
    const Rgb skin{40, 200, 60};
    const Rgb half{(Key.r + skin.r) / 2, (Key.g + skin.g) / 2, (Key.b + skin.b) / 2};
    EXPECT_TRUE(blendOfKeyAnd(half, skin));
    EXPECT_FALSE(blendOfKeyAnd(skin, skin));
    EXPECT_FALSE(blendOfKeyAnd(Rgb{28, 24, 32}, skin));
}
