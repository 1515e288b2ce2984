// Sizes and counts the model cannot honour are refused where they come in, with a
// failure of the program's own kinds, before anything is allocated or written.
#include "sign/Bitmap.h"
#include "sign/BmpReader.h"
#include "sign/Errors.h"
#include "sign/FaceTable.h"
#include "sign/ImageWriters.h"
#include "sign/TransparentDraw.h"
#include "sign/WebpWriter.h"

#include "FileFolderTest.h"
#include "tests/support/BmpBuilder.h"
#include "tests/support/BmpOutcome.h"
#include "tests/support/Refusal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

using namespace sign;

namespace {

// Gives the text of the refusal, or "written" when the picture was encoded, so both results fit
// one comparison.
std::string refusal(ExportFormat format, const Bitmap& picture)
{
    return refusals::refusalText([&] { encode(format, picture); });
}

// A Bitmap whose open fields were set apart by hand.
Bitmap disagreeing(int width, int height, std::size_t pixels)
{
    // Setting the fields directly goes round the constructor, which would refuse a negative size
    // and make the pixel count match.
    Bitmap b;
    b.width = width;
    b.height = height;
    b.pixels.assign(pixels, rgb(0, 0, 0));
    return b;
}

} // namespace

TEST(Bitmap, ASizeItCannotHoldIsRefused)
{
    // Each pair needs its own check. -2 x -2 has a product of +4, so looking at the product alone
    // would let it through. 32768 x 16384 has two ordinary sides but 536870912 pixels, and the
    // product of the last pair does not fit an int.
    for (const auto& [w, h] : {std::pair{-2, -2}, {-1, 5}, {5, -1}, {INT_MIN, 1}, {1 << 15, 1 << 14}, {INT_MAX, INT_MAX}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        EXPECT_THROW(Bitmap(w, h), EInvalidGraphic);
    }
    // The loop above already requires this size to throw, so just the text is at stake here.
    try {
        Bitmap(-2, -2);
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.message(), "Taille d'image non valide : -2 × -2");
    }
    // A side of 0 is allowed: the picture is empty but valid. It is the writers that turn it away,
    // as the next test shows.
    const Bitmap none(0, 7);
    EXPECT_TRUE(none.valid());
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(Bitmap(3, 2).valid());
    // The count of 4 agrees with -2 x -2, so the sign has to be checked as well; the next picture
    // has proper sides but 4 pixels where 16 are needed.
    EXPECT_FALSE(disagreeing(-2, -2, 4).valid());
    EXPECT_FALSE(disagreeing(4, 4, 4).valid());
}

TEST(ImageWriters, RefusePicturesTheirFormatCannotHold)
{
    struct Case {
        ExportFormat format;
        Bitmap picture;
        std::string text;
    };
    // The refusals are of two kinds. A sound picture with a side of 0 or one above the format's
    // largest is refused with the format's name and the size. One whose fields disagree, with too
    // few pixels or too many, gets the same general text whatever the format, even at -2 x -2.
    const Case cases[] = {
        {ExportFormat::Gif, Bitmap(), "Le format GIF ne peut pas contenir une image de 0 × 0 pixels"},
        {ExportFormat::Png, Bitmap(), "Le format PNG ne peut pas contenir une image de 0 × 0 pixels"},
        {ExportFormat::Jpg, Bitmap(), "Le format JPEG ne peut pas contenir une image de 0 × 0 pixels"},
        {ExportFormat::Bmp, Bitmap(), "Le format BMP ne peut pas contenir une image de 0 × 0 pixels"},
        {ExportFormat::Png, Bitmap(0, 5), "Le format PNG ne peut pas contenir une image de 0 × 5 pixels"},
        {ExportFormat::Bmp, Bitmap(5, 0), "Le format BMP ne peut pas contenir une image de 5 × 0 pixels"},
        {ExportFormat::Gif, Bitmap(65536, 1), "Le format GIF ne peut pas contenir une image de 65536 × 1 pixels"},
        {ExportFormat::Gif, Bitmap(2, 70000), "Le format GIF ne peut pas contenir une image de 2 × 70000 pixels"},
        {ExportFormat::Jpg, Bitmap(65501, 1), "Le format JPEG ne peut pas contenir une image de 65501 × 1 pixels"},
        // The picture of the old fault: a 54-byte BMP declaring a width of 4294967294.
        {ExportFormat::Bmp, disagreeing(-2, -2, 4), InvalidBitmapText},
        {ExportFormat::Gif, disagreeing(4, 4, 4), InvalidBitmapText},
        {ExportFormat::Png, disagreeing(4, 4, 4), InvalidBitmapText},
        {ExportFormat::Jpg, disagreeing(4, 4, 20), InvalidBitmapText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(refusal(c.format, c.picture), c.text);
    }
}

TEST(ImageWriters, TakePicturesUpToTheirFormatsLargestSide)
{
    // The largest sides that GIF and JPEG hold, one pixel the other way: written.
    EXPECT_EQ(refusal(ExportFormat::Gif, Bitmap(65535, 1)), "written");
    // Width and height are limited separately, so the largest side is tried both ways.
    EXPECT_EQ(refusal(ExportFormat::Gif, Bitmap(1, 65535)), "written");
    EXPECT_EQ(refusal(ExportFormat::Jpg, Bitmap(65500, 1)), "written");
    // Beyond libpng's own default limit of a million pixels a side.
    EXPECT_EQ(refusal(ExportFormat::Png, Bitmap(1000001, 1)), "written");
    // One pixel is the smallest picture that is not empty, and each of the four formats must take
    // it.
    for (const ExportFormat format : {ExportFormat::Gif, ExportFormat::Png, ExportFormat::Jpg, ExportFormat::Bmp})
        EXPECT_EQ(refusal(format, Bitmap(1, 1)), "written") << formatName(format);
}

TEST(WebpWriter, RefusesWhatItsFieldsCannotHoldAndTakesUpToTheLargestSide)
{
    // The largest side is 16383, the highest number 14 bits can hold. It is taken in either
    // direction, and 16384 is refused in either direction.
    const struct {
        Bitmap picture;
        std::string text;
    } cases[] = {
        {Bitmap(), "Le format WebP ne peut pas contenir une image de 0 × 0 pixels"},
        {Bitmap(0, 5), "Le format WebP ne peut pas contenir une image de 0 × 5 pixels"},
        {Bitmap(16384, 1), "Le format WebP ne peut pas contenir une image de 16384 × 1 pixels"},
        {Bitmap(2, 16384), "Le format WebP ne peut pas contenir une image de 2 × 16384 pixels"},
        {disagreeing(4, 4, 4), InvalidBitmapText},
        {disagreeing(-2, -2, 4), InvalidBitmapText},
        {Bitmap(16383, 1), "written"},
        {Bitmap(1, 16383), "written"},
        {Bitmap(1, 1), "written"},
    };
    for (const auto& c : cases) {
        // Traced by size, because several rows share the text "written" or the general refusal.
        SCOPED_TRACE(std::to_string(c.picture.width) + " x " + std::to_string(c.picture.height));
        EXPECT_EQ(refusals::refusalText([&] { encodeWebp(c.picture); }), c.text);
    }
}

TEST(TransparentDraw, RefusesDisagreeingPicturesAndClipsFarPlaces)
{
    Bitmap target(4, 3, rgb(1, 1, 1));
    const Bitmap before = target;
    // Source and target are both checked: here the source has 4 pixels for 16 places, and below
    // the target has one for 10000. Drawing by their sizes would reach outside their pixels.
    EXPECT_THROW(drawTransparent(target, disagreeing(4, 4, 4), 0, 0), EInvalidGraphic);
    Bitmap badTarget = disagreeing(100, 100, 1);
    EXPECT_THROW(drawTransparent(badTarget, Bitmap(2, 2), 0, 0), EInvalidGraphic);
    EXPECT_THROW(withKeyTransparent(disagreeing(4, 4, 4)), EInvalidGraphic);
    EXPECT_THROW(transparentColor(disagreeing(-1, 1, 0)), EInvalidGraphic);

    // Places whose sum with the picture's size leaves int's range draw nothing.
    Bitmap ink(5, 5, rgb(9, 9, 9));
    // Gives the bottom-left pixel a colour of its own. Were the whole picture in the transparent
    // colour, drawing would change nothing anywhere and the loop below would prove nothing.
    ink.at(0, 4) = rgb(0, 0, 0);
    // INT_MAX - 2 plus the side of 5 exceeds int, and INT_MIN cannot be negated within it, so
    // clipping needs a wider type or comparisons that avoid both.
    for (const auto& [left, top] : {std::pair{INT_MAX - 2, 0}, {0, INT_MAX - 2}, {INT_MIN, 0}, {0, INT_MIN + 1}}) {
        drawTransparent(target, ink, left, top);
        EXPECT_EQ(target, before) << left << ", " << top;
    }
    // 132 - INT_MIN is 2147483780, too large for int, but its half, 1073741890, fits again. The
    // difference must therefore be taken in 64 bits and narrowed only after halving.
    EXPECT_EQ(centredIn(132, 122, INT_MIN, INT_MAX), (Offset{int((132 - std::int64_t(INT_MIN)) / 2), int((122 - std::int64_t(INT_MAX)) / 2)}));
}

TEST(FaceTable, OnlyAFacesNumberNamesAFile)
{
    // The faces are numbered 1 to 16 and 20 to 27, so these are the numbers just outside both
    // ranges, the whole gap between them, and some far away.
    for (const int number : {0, -1, 17, 18, 19, 28, 100, INT_MIN})
        EXPECT_THROW(faceFileName(number), Exception) << number;
}

using BmpLimitsTest = FileFolderTest;

// A caller's limits refuse a picture from its header, each with its own reason, and a
// file from its size; a picture at every limit at once is read.
TEST_F(BmpLimitsTest, EachLimitOfTheCallerRefusesOnItsOwn)
{
    using bmp_outcome::invalidBitmap;
    using enum BmpRefusal;
    // 8 x 6 would be 48 pixels, above the 40 allowed, so a picture can keep to both sides and
    // still have too many: 7 x 6 has 42. 8 x 5 has exactly 40.
    const BmpLimits limits{.maxWidth = 8, .maxHeight = 6, .maxPixels = 40, .maxFileBytes = 300};
    const auto picture = [](int w, int h, std::size_t fileBytes = 0) {
        // The sign of the height only tells the row order, so its size is what counts the rows.
        const std::size_t rows = bmp_builder::rowBytes(w, 24) * std::size_t(std::abs(h));
        bmp_builder::Bytes file = bmp_builder::build({.width = w, .height = h, .pixels = bmp_builder::Bytes(rows, 0x40)});
        // Grows the file with zeros and never cuts it. The 1 x 1 picture takes 58 bytes, so 300
        // and 301 differ only in unused bytes at the end, and the file's size alone decides.
        file.resize(std::max(file.size(), fileBytes), 0);
        return file;
    };
    const struct {
        const char* name;
        bmp_builder::Bytes bytes;
        bmp_outcome::Outcome expected;
    } cases[] = {
        {"8 x 5, as wide and as many pixels as allowed", picture(8, 5), bmp_outcome::Read},
        {"6 x 6 top-down, as tall as allowed", picture(6, -6), bmp_outcome::Read},
        {"9 x 1", picture(9, 1), invalidBitmap(WiderThanLimit)},
        {"1 x 7", picture(1, 7), invalidBitmap(TallerThanLimit)},
        {"1 x 7 top-down", picture(1, -7), invalidBitmap(TallerThanLimit)},
        {"7 x 6, 42 pixels", picture(7, 6), invalidBitmap(MorePixelsThanLimit)},
        {"1 x 1 in 300 bytes", picture(1, 1, 300), bmp_outcome::Read},
        {"1 x 1 in 301 bytes", picture(1, 1, 301), invalidBitmap(FileLargerThanLimit)},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same file, which works because the reader opens it anew on
        // every call.
        const std::string path = write("limits.bmp", c.bytes);
        EXPECT_EQ(bmp_outcome::outcomeOf([&] { readBmpFile(path, limits); }), c.expected) << c.name;
    }
}
