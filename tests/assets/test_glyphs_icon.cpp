// The button glyphs and the program icon.
#include "AssetFiles.h"

#include <QFile>
#include <QImage>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace assets;

namespace {

// With both ends included, the box {19, 7, 26, 13} is 8 pixels wide and 7 high; y counts down from
// the top row.
struct Box {
    int x0, y0, x1, y1; // both ends included
    bool holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// One expected picture. `transparent` must be the colour of the bottom-left pixel, and whatever
// differs from it counts as drawn.
struct GlyphCase {
    const char* name;
    int width, height, bits;
    Rgb transparent;
    std::vector<Box> motifs; // every drawn pixel lies in one; empty: anywhere
};

const Rgb WindowColour{82, 104, 118};
const Rgb White{255, 255, 255};

// BB3 has its own key colour and not WindowColour, so the test of the cross below repeats {199,
// 80, 80}. The 16 x 16 glyphs give no boxes: for them only the number of drawn pixels is checked.
const GlyphCase Glyphs[] = {
    {"BI0", 45, 23, 24, WindowColour, {{3, 4, 18, 19}, {31, 5, 33, 18}}},
    {"BDE1", 45, 23, 24, WindowColour, {{3, 3, 19, 19}, {31, 5, 33, 18}}},
    {"BAD2", 45, 23, 24, WindowColour, {{3, 11, 10, 13}, {27, 6, 36, 13}}},
    {"BB3", 45, 20, 24, Rgb{199, 80, 80}, {{19, 7, 26, 13}}},
    {"SpeedButton1", 16, 16, 4, White, {}},
    {"SpeedButton13", 16, 16, 4, White, {}},
    {"SpeedButton2", 16, 16, 4, White, {}},
    {"SpeedButton3", 16, 16, 4, White, {}},
    {"SavVisu", 16, 16, 4, White, {}},
};

} // namespace

TEST(Glyphs, SizesDepthsTransparentCornerAndMotifRanges)
{
    // The 16 standard Windows colours in palette order. The order matters, because entries are
    // compared index by index: the light grey 192 stands at 7, before the darker 128 at 8.
    const Rgb standard[16] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                              {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                              {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                              {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (const GlyphCase& g : Glyphs) {
        SCOPED_TRACE(g.name);
        const Bmp bmp = decodeBmp(readAll(std::string("assets/glyphs/") + g.name + ".bmp"));
        EXPECT_EQ(bmp.headerSize, 40u);
        EXPECT_EQ(bmp.width, g.width);
        EXPECT_EQ(bmp.height, g.height);
        EXPECT_EQ(bmp.bits, g.bits);
        EXPECT_EQ(bmp.at(0, g.height - 1), g.transparent) << "bottom-left pixel";
        if (g.bits == 4) {
            // Fatal, because the loop below reads entries 0 to 15 and would run past a shorter
            // palette.
            ASSERT_EQ(bmp.palette.size(), 16u);
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(bmp.palette[i], standard[i]) << "palette entry " << i;
        }
        int drawn = 0;
        // One counter for each box; it is empty for a glyph without boxes, and then the last loop
        // has nothing to check.
        std::vector<int> perBox(g.motifs.size(), 0);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                if (bmp.at(x, y) == g.transparent)
                    continue;
                ++drawn;
                bool inMotif = g.motifs.empty();
                // The search goes on after a hit, so a pixel lying in two boxes would count for
                // both.
                for (std::size_t b = 0; b < g.motifs.size(); ++b)
                    if (g.motifs[b].holds(x, y)) {
                        inMotif = true;
                        ++perBox[b];
                    }
                EXPECT_TRUE(inMotif) << "stray pixel at x=" << x << " y=" << y;
            }
        // A glyph filled with its key colour alone has no stray pixel and would pass the loop
        // above; the count catches it.
        EXPECT_GT(drawn, 20);
        // The total could come from one motif alone, so each box also needs at least 6 drawn
        // pixels of its own.
        for (std::size_t b = 0; b < perBox.size(); ++b)
            EXPECT_GT(perBox[b], 5) << "motif " << b << " is empty";
    }
}

TEST(Glyphs, CloseGlyphShowsOnlyAWhiteCross)
{
    const Bmp bmp = decodeBmp(readAll("assets/glyphs/BB3.bmp"));
    for (int y = 0; y < bmp.height; ++y)
        for (int x = 0; x < bmp.width; ++x) {
            const Rgb c = bmp.at(x, y);
            EXPECT_TRUE(c == White || c == (Rgb{199, 80, 80})) << "x=" << x << " y=" << y;
        }
    // Two-pixel strokes from corner to corner.
    EXPECT_EQ(bmp.at(19, 7), White);
    // Together with (19, 7) this shows that the stroke is two pixels wide. The other points are
    // the remaining corners of BB3's box in the table.
    EXPECT_EQ(bmp.at(20, 7), White);
    EXPECT_EQ(bmp.at(26, 7), White);
    EXPECT_EQ(bmp.at(19, 13), White);
    EXPECT_EQ(bmp.at(26, 13), White);
}

TEST(Icon, SizesTransparentCornersAndA256ColourSmallIcon)
{
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const std::string name = "assets/icon/icon-" + std::to_string(size) + ".png";
        const Bytes f = readAll(name);
        // 8 bytes of signature and 25 of the IHDR chunk make 33, so the fixed offsets read below,
        // up to 25, exist.
        ASSERT_GT(f.size(), 33u);
        EXPECT_EQ(std::string(f.begin() + 1, f.begin() + 4), "PNG");
        EXPECT_EQ(std::string(f.begin() + 12, f.begin() + 16), "IHDR");
        // In a PNG the width is at byte 16 and the height at byte 20, both big-endian.
        EXPECT_EQ(be32(f, 16), static_cast<std::uint32_t>(size));
        EXPECT_EQ(be32(f, 20), static_cast<std::uint32_t>(size));
        // Only the 32-pixel icon has to be stored with a palette; the other sizes may use another
        // colour type.
        if (size == 32) {
            EXPECT_EQ(f[24], 8) << "8-bit indices";
            EXPECT_EQ(f[25], 3) << "palette colour type";
        }
        const QImage img(QString::fromStdString(std::string(VESK_SOURCE_DIR) + "/" + name));
        ASSERT_FALSE(img.isNull());
        for (QPoint corner : {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
            EXPECT_EQ(qAlpha(img.pixel(corner)), 0);
        // The yellow face fills the middle right.
        const QRgb face = img.pixel(size * 5 / 8, size * 3 / 4);
        // The sampled point moves with the size: (20, 24) at 32 pixels, (13, 16) at 22 after
        // integer division. High red and green with low blue make it yellow.
        EXPECT_EQ(qAlpha(face), 255);
        EXPECT_GT(qRed(face), 200);
        EXPECT_GT(qGreen(face), 150);
        EXPECT_LT(qBlue(face), 120);
    }
}

TEST(Icon, ScalableIconIsWellFormedSvgOnTheMotifsSquare)
{
    QFile file(QStringLiteral(VESK_SOURCE_DIR "/assets/icon/icon.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), QStringLiteral("svg"));
    EXPECT_EQ(xml.namespaceUri(), QStringLiteral("http://www.w3.org/2000/svg"));
    EXPECT_EQ(xml.attributes().value(QStringLiteral("viewBox")), QStringLiteral("0 0 256 256"));
    int shapes = 0;
    // The root element has already been read, so the count holds what is nested in it at any
    // depth, groups included.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement)
            ++shapes;
    // atEnd() is also true after a parse error, so the loop stops on broken XML too; only this
    // check tells the two ends apart.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The face, its eyes, cheeks and smile, the hand, the stem and leaf, the flower.
    EXPECT_GE(shapes, 25);
}
