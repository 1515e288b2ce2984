// The program reads the faces and glyphs with its own BMP reader: it must see the
// same pixels, and the key colour as each picture's transparent colour.
#include "AssetFiles.h"

#include "sign/BmpReader.h"
#include "sign/TransparentDraw.h"

#include <gtest/gtest.h>

using namespace assets;

namespace {

// Decodes one picture with both the tests' decoder and the program's reader, then compares them
// pixel by pixel.
void expectSamePixels(const std::string& name)
{
    SCOPED_TRACE(name);
    const Bmp mine = decodeBmp(readAll(name));
    const sign::Bitmap theirs = sign::readBmpFile(std::string(VESK_SOURCE_DIR) + "/" + name);
    // The size checks are fatal, because the loops index `theirs` with the bounds of `mine`.
    ASSERT_EQ(theirs.width, mine.width);
    ASSERT_EQ(theirs.height, mine.height);
    int differ = 0;
    for (int y = 0; y < mine.height; ++y)
        for (int x = 0; x < mine.width; ++x) {
            const Rgb c = mine.at(x, y);
            // Differences are counted, not reported one by one, so a wrong picture gives one
            // failure and not thousands.
            differ += theirs.at(x, y) != sign::rgb(c.r, c.g, c.b);
        }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(sign::transparentColor(theirs), sign::rgb(mine.at(0, mine.height - 1).r, mine.at(0, mine.height - 1).g,
                                                        mine.at(0, mine.height - 1).b));
}

} // namespace

TEST(ProgramReader, SeesTheFacesAndGlyphsAsDrawn)
{
    for (int n : faceNumbers())
        expectSamePixels(faceFile(n));
    expectSamePixels("assets/initial-face.bmp");
    for (const char* g : {"BI0", "BDE1", "BAD2", "BB3", "SpeedButton1", "SpeedButton13", "SpeedButton2",
                          "SpeedButton3", "SavVisu"})
        expectSamePixels(std::string("assets/glyphs/") + g + ".bmp");
    const sign::Bitmap face20 = sign::readBmpFile(std::string(VESK_SOURCE_DIR) + "/Faces/20.bmp");
    // The comparisons above show only that both readers agree; this literal pins the colour
    // itself, so an error common to both would still show.
    EXPECT_EQ(sign::transparentColor(face20), sign::rgb(84, 109, 142));
}
