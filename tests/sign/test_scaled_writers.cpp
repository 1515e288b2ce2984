// Signs at 1 to 4 times their size: each pixel a square of its own colour, in every
// format, and the file of scale 1 the one the plain writer gives.
#include "SignTable.h"
#include "WebpDecoder.h"
#include "WriterDecoders.h"
#include "sign/BmpReader.h"
#include "sign/Enlarge.h"
#include "sign/Errors.h"
#include "sign/ImageWriters.h"
#include "sign/IndexedGif.h"
#include "sign/ScaledWriters.h"
#include "sign/WebpWriter.h"
#include "tests/support/Refusal.h"

#include <gtest/gtest.h>
#include <string>

using namespace sign;
using namespace writer_decoders;
using namespace writer_pictures;

namespace {

using refusals::refusalText;

// Checks the enlarging of pictures and the writers that use it, from a hand-made 3 × 2 bitmap up
// to the table of signs. Lossless files are decoded again and compared with enlarge applied to
// what the file of scale 1 shows; JPEG files are compared by closeness. Refusals are compared by
// the text that refusalText gives for a call, "written" standing for a call that went through.
TEST(Enlarge, EachPixelBecomesASquareAndNothingElseChanges)
{
    Bitmap small(3, 2);
    small.pixels = {rgb(1, 2, 3), rgb(4, 5, 6), rgb(7, 8, 9), rgb(10, 11, 12), rgb(13, 14, 15), rgb(16, 17, 18)};
    small.monochrome = true;
    small.transparentKey = rgb(4, 5, 6);
    const Bitmap big = enlarge(small, 2);
    const Pixel a = rgb(1, 2, 3), b = rgb(4, 5, 6), c = rgb(7, 8, 9), d = rgb(10, 11, 12), e = rgb(13, 14, 15),
                f = rgb(16, 17, 18);
    // 6 × 4 = 24 pixels, row by row: the first small row is widened to a a b b c c and written
    // twice before the row of d, e and f begins.
    const std::vector<Pixel> expected = {a, a, b, b, c, c, a, a, b, b, c, c, d, d, e, e, f, f, d, d, e, e, f, f};
    EXPECT_EQ(big.width, 6);
    EXPECT_EQ(big.height, 4);
    EXPECT_EQ(big.pixels, expected);
    EXPECT_TRUE(big.monochrome);
    EXPECT_EQ(big.transparentKey, small.transparentKey);
    EXPECT_EQ(enlarge(small, 1), small);

    const IndexedPicture indexed{2, 1, {rgb(0, 0, 0), rgb(255, 0, 0)}, {1, 0}};
    const IndexedPicture tripled = enlarge(indexed, 3);
    EXPECT_EQ(tripled.width, 6);
    EXPECT_EQ(tripled.height, 3);
    EXPECT_EQ(tripled.palette, indexed.palette);
    // The indices are repeated, 2 × 1 becoming 6 × 3 = 18 of them, while the palette keeps its
    // order, so index 1 is still red.
    EXPECT_EQ(tripled.indices, std::vector<std::uint8_t>({1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(enlarge(Bitmap(), 4), Bitmap());
}

TEST(Enlarge, OnlyScalesOneToFourAndAgreeingPicturesAreTaken)
{
    for (const int scale : {0, -1, 5, 100}) {
        const std::string text = "Agrandissement non valide : " + std::to_string(scale) + " (de 1 à 4)";
        EXPECT_EQ(refusalText([&] { enlarge(Bitmap(2, 2), scale); }), text);
        EXPECT_EQ(refusalText([&] { enlarge(IndexedPicture{1, 1, {0}, {0}}, scale); }), text);
        for (const ExportFormat format : {ExportFormat::Gif, ExportFormat::Png, ExportFormat::Jpg, ExportFormat::Bmp})
            EXPECT_EQ(refusalText([&] { encodeScaled(format, Bitmap(2, 2), scale); }), text);
        EXPECT_EQ(refusalText([&] { encodeWebpScaled(Bitmap(2, 2), scale); }), text);
    }
    Bitmap disagreeing(4, 4);
    // 15 pixels are left for a size of 4 × 4 = 16, so enlarging by the size alone would read past
    // the end.
    disagreeing.pixels.pop_back();
    EXPECT_EQ(refusalText([&] { enlarge(disagreeing, 2); }), InvalidBitmapText);
    EXPECT_EQ(refusalText([&] { encodeScaled(ExportFormat::Png, disagreeing, 2); }), InvalidBitmapText);
    EXPECT_EQ(refusalText([&] { enlarge(IndexedPicture{2, 2, {0}, {0, 0, 0}}, 2); }), InvalidBitmapText);
}

TEST(ScaledWriters, AnEnlargedSizeTheFormatCannotHoldIsRefusedWithThatSize)
{
    // The limits apply to the enlarged size, and the text names that size. GIF and JPEG store a
    // side in 16 bits, at most 65535: 20000 × 4 = 80000 and 22000 × 3 = 66000 are refused, while
    // 16383 × 4 = 65532 still fits. A side of 0 is refused too, 0 × 3 at scale 2 being reported as
    // 0 × 6.
    const struct {
        ExportFormat format;
        Bitmap picture;
        int scale;
        std::string text;
    } cases[] = {
        {ExportFormat::Gif, Bitmap(20000, 1), 4, "Le format GIF ne peut pas contenir une image de 80000 × 4 pixels"},
        {ExportFormat::Gif, Bitmap(16383, 1), 4, "written"},
        {ExportFormat::Jpg, Bitmap(1, 22000), 3, "Le format JPEG ne peut pas contenir une image de 3 × 66000 pixels"},
        {ExportFormat::Png, Bitmap(), 2, "Le format PNG ne peut pas contenir une image de 0 × 0 pixels"},
        {ExportFormat::Bmp, Bitmap(0, 3), 2, "Le format BMP ne peut pas contenir une image de 0 × 6 pixels"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusalText([&] { encodeScaled(c.format, c.picture, c.scale); }), c.text);
    EXPECT_EQ(refusalText([] { encodeWebpScaled(Bitmap(5000, 1), 4); }),
              "Le format WebP ne peut pas contenir une image de 20000 × 4 pixels");
    // A WebP side holds at most 16383 pixels: 4095 × 4 = 16380 fits, and 4096 would already give
    // 16384.
    EXPECT_EQ(refusalText([] { encodeWebpScaled(Bitmap(4095, 1), 4); }), "written");
}

TEST(IndexedGif, RefusesIndicesThatDisagreeWithTheirSizeOrPalette)
{
    const std::vector<Pixel> two = {rgb(0, 0, 0), rgb(255, 255, 255)};
    // Two colours allow the indices 0 and 1, so 2 is refused; 257 colours are one more than a GIF
    // table holds. The two size refusals have as many indices as their size asks for (0 and
    // 65536), so they show the limit of the format and not a mismatch.
    const struct {
        IndexedPicture picture;
        std::string text;
    } cases[] = {
        {{2, 1, two, {0, 2}}, InvalidBitmapText},
        {{2, 1, {}, {0, 0}}, InvalidBitmapText},
        {{2, 2, two, {0, 1, 0}}, InvalidBitmapText},
        {{2, 1, std::vector<Pixel>(257, rgb(1, 1, 1)), {0, 0}}, InvalidBitmapText},
        {{0, 0, two, {}}, "Le format GIF ne peut pas contenir une image de 0 × 0 pixels"},
        {{65536, 1, two, std::vector<std::uint8_t>(65536, 0)},
         "Le format GIF ne peut pas contenir une image de 65536 × 1 pixels"},
        {{2, 1, two, {1, 0}}, "written"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusalText([&] { encodeIndexedGif(c.picture); }), c.text);
}

// What a file of each format holds once read back.
Bitmap decoded(const std::string& format, const Bytes& bytes)
{
    if (format == "GIF")
        return decodeGif(bytes).picture;
    if (format == "PNG")
        return decodePng(bytes);
    if (format == "BMP") {
        // Only the size and the pixels are carried over, so whatever else decodeBmp sets stays out
        // of the comparison.
        const Bitmap b = decodeBmp(bytes);
        Bitmap plain(b.width, b.height);
        plain.pixels = b.pixels;
        return plain;
    }
    // A name other than the three above is read as WebP, so a new format needs its own branch
    // before this line.
    return decodeWebp(bytes).picture;
}

// The GIF's local colour table, which follows the screen (13 bytes) and the image
// descriptor (10 bytes) since the file has no global one.
Bytes gifColourTable(const Bytes& gif)
{
    // Byte 22 is the last of the descriptor (13 + 10 = 23 bytes), and its low three bits n stand
    // for 2^(n+1) colours of 3 bytes. With n = 7 that is 3 << 8 = 768 bytes for 256 colours.
    const std::size_t size = 3u << ((gif.at(22) & 7) + 1);
    return Bytes(gif.begin() + 23, gif.begin() + 23 + std::ptrdiff_t(size));
}

TEST(ScaledWriters, EveryLosslessFileIsTheFileOfScaleOneWithEachPixelASquare)
{
    const struct {
        std::string name;
        Bytes (*plain)(const Bitmap&);
        Bytes (*scaled)(const Bitmap&, int);
    } formats[] = {
        {"GIF", encodeGif, [](const Bitmap& p, int n) { return encodeScaled(ExportFormat::Gif, p, n); }},
        {"PNG", encodePng, [](const Bitmap& p, int n) { return encodeScaled(ExportFormat::Png, p, n); }},
        {"BMP", encodeBmp, [](const Bitmap& p, int n) { return encodeScaled(ExportFormat::Bmp, p, n); }},
        {"WebP", encodeWebp, encodeWebpScaled},
    };
    for (const NamedSign& s : signTable())
        for (const auto& f : formats) {
            SCOPED_TRACE(s.name + " " + f.name);
            const Bytes one = f.scaled(s.picture, 1);
            EXPECT_EQ(one, f.plain(s.picture)) << "scale 1 is the plain file, byte for byte";
            // The reference is the decoded file of scale 1 and not the sign, because a GIF colour
            // table holds at most 256 colours and the file may already differ from the sign.
            const Bitmap shown = decoded(f.name, one);
            for (int scale = 2; scale <= MaxScale; ++scale) {
                SCOPED_TRACE(scale);
                const Bytes big = f.scaled(s.picture, scale);
                // A GIF that took new colours for the large picture, or dithered it anew,
                // would differ here on every sign of more than 256 colours.
                EXPECT_EQ(decoded(f.name, big), enlarge(shown, scale));
                if (f.name == "GIF") {
                    // Equal pixels could still come from a table in another order, so its bytes
                    // are compared as well.
                    EXPECT_EQ(gifColourTable(big), gifColourTable(one)) << "the palette of scale 1";
                }
            }
        }
}

// JPEG is lossy, and its 8 × 8 blocks and colour subsampling fall on different pixels
// once the picture is enlarged, so no enlarged JPEG decodes to the picture of scale 1
// repeated. What holds: scale 1 is the plain file, and the enlarged file decodes as close
// to the enlarged sign as the file of scale 1 does to the sign (within a decibel).
TEST(ScaledWriters, AnEnlargedJpegIsAsCloseToTheEnlargedSignAsScaleOneIsToTheSign)
{
    for (const NamedSign& s : signTable()) {
        SCOPED_TRACE(s.name);
        const Bytes one = encodeScaled(ExportFormat::Jpg, s.picture, 1);
        EXPECT_EQ(one, encodeJpeg(s.picture));
        const double closeness = psnr(s.picture, decodeJpeg(one).picture);
        for (int scale = 2; scale <= MaxScale; ++scale) {
            SCOPED_TRACE(scale);
            const Bitmap big = decodeJpeg(encodeScaled(ExportFormat::Jpg, s.picture, scale)).picture;
            // The signs are 132 × 122, so scale 3 must give 396 × 366. A wrong size ends the test
            // here, before psnr is given two pictures of different sizes.
            ASSERT_EQ(big.width, 132 * scale);
            ASSERT_EQ(big.height, 122 * scale);
            // Decibels, higher being closer: if scale 1 reaches 35, the enlarged file must be
            // above 34. The bar moves with the sign, so one that JPEG renders less well is not
            // held to a fixed figure.
            EXPECT_GT(psnr(enlarge(s.picture, scale), big), closeness - 1.0);
        }
    }
}

} // namespace
