// The face sheet: a baseline JFIF JPEG of 689 x 241 with white grid lines, each
// cell showing its face reduced.
#include "AssetFiles.h"
#include "WriterDecoders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

using namespace assets;
using writer_decoders::decodeJpeg;

namespace {

struct Segment {
    int marker;
    std::size_t at;  // offset of the segment's data, after the length
    std::size_t len; // data length
};

// The marker segments up to the start of the scan.
std::vector<Segment> segments(const Bytes& f)
{
    std::vector<Segment> out;
    std::size_t i = 2;
    while (i + 4 <= f.size() && f[i] == 0xff) {
        const int marker = f[i + 1];
        const std::size_t len = static_cast<std::size_t>(f[i + 2] << 8 | f[i + 3]) - 2;
        out.push_back({marker, i + 4, len});
        if (marker == 0xda)
            break;
        i += 4 + len;
    }
    return out;
}

} // namespace

TEST(FaceSheet, IsABaselineJfifAt96DpiWith2By2Chroma)
{
    const Bytes f = readAll("assets/sheet.jpg");
    ASSERT_GE(f.size(), 4u);
    EXPECT_EQ(f[0], 0xff);
    EXPECT_EQ(f[1], 0xd8); // SOI
    EXPECT_EQ(f[f.size() - 2], 0xff);
    EXPECT_EQ(f[f.size() - 1], 0xd9); // EOI
    EXPECT_GT(f.size(), 30u * 1024);
    EXPECT_LT(f.size(), 42u * 1024);

    const std::vector<Segment> segs = segments(f);
    ASSERT_FALSE(segs.empty());
    ASSERT_EQ(segs[0].marker, 0xe0) << "APP0 first";
    const std::size_t a = segs[0].at;
    EXPECT_EQ(std::string(f.begin() + a, f.begin() + a + 5), std::string("JFIF\0", 5));
    EXPECT_EQ(f[a + 7], 1) << "density in dots per inch";
    EXPECT_EQ(f[a + 8] << 8 | f[a + 9], 96);
    EXPECT_EQ(f[a + 10] << 8 | f[a + 11], 96);

    int frames = 0;
    for (const Segment& s : segs) {
        EXPECT_FALSE(s.marker >= 0xc1 && s.marker <= 0xcf && s.marker != 0xc4 && s.marker != 0xc8
                     && s.marker != 0xcc)
            << "a frame other than baseline: " << std::hex << s.marker;
        if (s.marker != 0xc0)
            continue;
        ++frames;
        EXPECT_EQ(f[s.at], 8) << "precision";
        EXPECT_EQ(f[s.at + 1] << 8 | f[s.at + 2], 241);
        EXPECT_EQ(f[s.at + 3] << 8 | f[s.at + 4], 689);
        ASSERT_EQ(f[s.at + 5], 3) << "components";
        EXPECT_EQ(f[s.at + 7], 0x22) << "luma sampled 2 x 2";
        EXPECT_EQ(f[s.at + 10], 0x11);
        EXPECT_EQ(f[s.at + 13], 0x11);
    }
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(segs.back().marker, 0xda);
}

TEST(FaceSheet, GridLinesAreWhiteAndCellsAreTheKeyBlue)
{
    const sign::Bitmap sheet = decodeJpeg(readAll("assets/sheet.jpg")).picture;
    ASSERT_EQ(sheet.width, 689);
    ASSERT_EQ(sheet.height, 241);
    auto whiteEnough = [](const Rgb& c) { return c.r >= 190 && c.g >= 190 && c.b >= 190; };
    for (int x = 0; x <= 688; x += 86)
        for (int y = 0; y < 241; ++y)
            ASSERT_TRUE(whiteEnough(rgbOf(sheet.at(x, y)))) << "x=" << x << " y=" << y;
    for (int y = 0; y <= 240; y += 80)
        for (int x = 0; x < 689; ++x)
            ASSERT_TRUE(whiteEnough(rgbOf(sheet.at(x, y)))) << "x=" << x << " y=" << y;
    // The bottom-left corner of every cell lies in the face's background.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 8; ++col) {
            const Rgb c = rgbOf(sheet.at(86 * col + 3, 80 * row + 77));
            EXPECT_LE(std::abs(c.r - 84) + std::abs(c.g - 109) + std::abs(c.b - 142), 24)
                << "row " << row + 1 << " column " << col + 1;
        }
}

// Each cell must look most like its own face among all 24: a nearest-pixel shrink of
// each face is compared with the cell, so a wrong order or a stale sheet shows.
TEST(FaceSheet, EachCellShowsTheFaceOfTheFaceTable)
{
    const sign::Bitmap sheet = decodeJpeg(readAll("assets/sheet.jpg")).picture;
    std::vector<Bmp> faces;
    for (int n : faceNumbers())
        faces.push_back(decodeBmp(readAll(faceFile(n))));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 8; ++col) {
            const int expected = row * 8 + col; // index into faceNumbers()
            long best = std::numeric_limits<long>::max();
            int bestIndex = -1;
            for (std::size_t i = 0; i < faces.size(); ++i) {
                long err = 0;
                for (int y = 0; y < 79; ++y)
                    for (int x = 0; x < 85; ++x) {
                        const Rgb a = rgbOf(sheet.at(1 + 86 * col + x, 1 + 80 * row + y));
                        const Rgb b = faces[i].at((2 * x + 1) * 132 / 170, (2 * y + 1) * 122 / 158);
                        err += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
                    }
                if (err < best) {
                    best = err;
                    bestIndex = static_cast<int>(i);
                }
            }
            EXPECT_EQ(bestIndex, expected) << "row " << row + 1 << " column " << col + 1;
        }
}
