/*
 * Builds BMP files in memory from their fields, decodes them and compares the picture, or the
 * failure and its reason, with what a table expects. The small builders paletted, direct and rle
 * describe a consistent file; withHeader and changed then alter single fields before build turns
 * it into bytes. Later tests go through real files, to check the paths named in errors, that
 * nothing is kept between reads, and that the shipped faces load. A new format case or refusal
 * normally needs just one more table row.
 */
#include "sign/BmpReader.h"
#include "sign/Errors.h"
#include "sign/ImageWriters.h"

#include "FileFolderTest.h"
#include "tests/support/BmpBuilder.h"
#include "tests/support/BmpOutcome.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace sign;
namespace fs = std::filesystem;

namespace {

using bmp_builder::BmpFile;
using bmp_builder::build;
using byte_fields::Bytes;

constexpr Pixel R = rgb(255, 0, 0);
constexpr Pixel G = rgb(0, 255, 0);
constexpr Pixel B = rgb(0, 0, 255);
constexpr Pixel K = rgb(0, 0, 0);
constexpr Pixel W = rgb(255, 255, 255);
constexpr Pixel Y = rgb(255, 255, 0);

// Written as 0xRRGGBB, so in the pixel bytes below index 0 reads as K, 1 as R, 2 as G and 3 as B.
const std::vector<std::uint32_t> FourColours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

// The size is that of the decoded picture, so the height is positive even where the file stores a
// negative one to mean top-down.
struct DecodeCase {
    const char* name;
    BmpFile file;
    int width, height;
    std::vector<Pixel> expected; // top-down
    bool monochrome = false;
};

// Pixels are given as they stand in the file: palette indices, with each row already padded to a
// multiple of 4 bytes.
BmpFile paletted(std::uint16_t bits, std::int32_t w, std::int32_t h, Bytes pixels,
                 std::vector<std::uint32_t> palette = FourColours)
{
    BmpFile f;
    f.width = w;
    f.height = h;
    f.bitsPerPixel = bits;
    // Must come before the palette is moved away on the next line, which leaves nothing to count.
    f.colorsUsed = std::uint32_t(palette.size());
    f.palette = std::move(palette);
    f.pixels = std::move(pixels);
    return f;
}

BmpFile withHeader(BmpFile f, std::uint32_t headerSize)
{
    f.headerSize = headerSize;
    return f;
}

// Without masks the compression field keeps the builder's default. With masks it becomes 3, bit
// fields, and the masks are given in the order red, green, blue and, for the longer headers,
// alpha.
BmpFile direct(std::uint16_t bits, std::int32_t w, std::int32_t h, Bytes pixels, std::uint32_t headerSize = 40,
               std::vector<std::uint32_t> masks = {})
{
    BmpFile f;
    f.headerSize = headerSize;
    f.width = w;
    f.height = h;
    f.bitsPerPixel = bits;
    f.pixels = std::move(pixels);
    if (!masks.empty()) {
        f.compression = 3;
        f.masks = std::move(masks);
    }
    return f;
}

// Compression 1 is RLE8 and goes with 8 bits per pixel; 2 is RLE4 and goes with 4. The stream
// takes the place of the pixel rows and is not padded per row.
BmpFile rle(std::uint32_t compression, std::int32_t w, std::int32_t h, Bytes stream)
{
    BmpFile f = paletted(compression == 1 ? 8 : 4, w, h, std::move(stream));
    f.compression = compression;
    return f;
}

std::vector<DecodeCase> decodeCases()
{
    std::vector<DecodeCase> cases;

    // 1 bit: 10 pixels need 2 bytes, padded to 4; the bottom row comes first.
    cases.push_back({"1 bit, bottom-up", paletted(1, 10, 2, {0b10100000, 0b01000000, 0, 0, 0b11111111, 0b11000000, 0, 0}, {0x000000, 0xFFFFFF}),
                     10, 2, {W, W, W, W, W, W, W, W, W, W, W, K, W, K, K, K, K, K, K, W}, true});
    // 4 bits with a palette of 3 entries: index 5 lies past it and reads black.
    cases.push_back({"4 bits, short palette", paletted(4, 3, 1, {0x12, 0x50, 0, 0}, {0xFF0000, 0x00FF00, 0x0000FF}),
                     3, 1, {G, B, K}});
    // The first row in the file, 1 2 3, is the bottom one, so R G B comes last in the expected
    // picture. The fourth byte of each row is padding.
    cases.push_back({"8 bits, bottom-up", paletted(8, 3, 2, {1, 2, 3, 0, 3, 2, 1, 0}), 3, 2, {B, G, R, R, G, B}});
    // The same bytes with a height of -2: now the first row is the top one and the height still
    // reads as 2.
    cases.push_back({"8 bits, top-down", paletted(8, 3, -2, {1, 2, 3, 0, 3, 2, 1, 0}), 3, 2, {R, G, B, B, G, R}});
    // A count of 0 stands for all 256 colours of this depth. Index 255 must therefore find the
    // last entry, blue, and not fall past the palette and read black.
    cases.push_back({"8 bits, full palette (colours used 0)", [] {
                         BmpFile f = paletted(8, 2, 1, {0, 255, 0, 0}, std::vector<std::uint32_t>(256, 0x0000FF));
                         f.palette[0] = 0xFFFF00;
                         f.colorsUsed = 0;
                         return f;
                     }(),
                     2, 1, {Y, B}});
    // With an offset of 0 the pixels are looked for right after the palette: 14 + 40 + 4 entries
    // of 4 bytes, at byte 70.
    cases.push_back({"8 bits, no pixel offset", [] {
                         BmpFile f = paletted(8, 2, 1, {2, 1, 0, 0});
                         f.dataOffset = 0;
                         return f;
                     }(),
                     2, 1, {G, R}});
    cases.push_back({"8 bits, palette cut by the pixel offset", [] {
                         // Two entries lie before the pixels; the third entry's bytes are
                         // the pixel row (indices 1 and 3), and index 3 is then past the palette.
                         BmpFile f = paletted(8, 2, 1, {}, {0x000000, 0xFF0000, 0x000301, 0x0000FF});
                         // The third entry, 0x000301, is stored blue first as the bytes 01 03 00
                         // 00, and the offset of 62 makes exactly these the pixel row.
                         f.dataOffset = 14 + 40 + 8;
                         return f;
                     }(),
                     2, 1, {R, K}});
    // This 12-byte header has no field for the colours used, and its palette entries are three
    // bytes, without the fourth filler byte.
    cases.push_back({"core header, 8 bits, 3-byte palette", withHeader(paletted(8, 2, 2, {1, 2, 0, 0, 3, 0, 0, 0}), 12),
                     2, 2, {B, K, R, G}});
    // Colours lie in the file as blue, green, red, so 10 20 30 becomes a red of 0x30; one byte
    // pads the row.
    cases.push_back({"core header, 24 bits", direct(24, 1, 1, {0x10, 0x20, 0x30, 0}, 12), 1, 1, {rgb(0x30, 0x20, 0x10)}});
    // 16 bits, 5-5-5 by default: 0x7C00 red, 0x03E0 green, 0x4210 is 16/31 of each.
    cases.push_back({"16 bits, 5-5-5", direct(16, 3, 1, {0x00, 0x7C, 0xE0, 0x03, 0x10, 0x42, 0, 0}), 3, 1, {R, G, rgb(132, 132, 132)}});
    // The second pixel, 0x0020, sets the lowest of the six green bits: 1 of 63 scaled to 255 gives
    // 4.
    cases.push_back({"16 bits, 5-6-5 masks after the info header",
                     direct(16, 2, 1, {0x1F, 0x00, 0x20, 0x00}, 40, {0xF800, 0x07E0, 0x001F}), 2, 1, {B, rgb(0, 4, 0)}});
    // The second pixel, 0x0080, holds 8 in the four green bits, and 8 x 255 / 15 is 136. The alpha
    // bits are 0 in both pixels, yet their colours must come through unchanged.
    cases.push_back({"16 bits, 4-4-4 masks in a V3 header",
                     direct(16, 2, 1, {0x00, 0x0F, 0x80, 0x00}, 56, {0x0F00, 0x00F0, 0x000F, 0xF000}), 2, 1, {R, rgb(0, 136, 0)}});
    // One pixel takes 3 bytes, so each row has one byte of padding. Were it not skipped, the
    // second row would start a byte too early and read as a wrong colour.
    cases.push_back({"24 bits, bottom-up, padded rows",
                     direct(24, 1, 2, {0, 0, 255, 0, 255, 0, 0, 0}), 1, 2, {B, R}});
    cases.push_back({"24 bits in a V4 header, top-down", direct(24, 2, -1, {1, 2, 3, 4, 5, 6, 0, 0}, 108), 2, 1,
                     {rgb(3, 2, 1), rgb(6, 5, 4)}});
    // The fourth bytes differ, 0 and 0x80, to show that neither value changes the colour.
    cases.push_back({"32 bits, alpha ignored", direct(32, 2, 1, {1, 2, 3, 0, 4, 5, 6, 0x80}), 2, 1, {rgb(3, 2, 1), rgb(6, 5, 4)}});
    // Red is masked out of the lowest byte here, the reverse of the usual order, so 0x11 comes out
    // as red and not as blue.
    cases.push_back({"32 bits, byte-swapped masks in a V5 header",
                     direct(32, 1, 1, {0x11, 0x22, 0x33, 0x44}, 124, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}), 1, 1,
                     {rgb(0x11, 0x22, 0x33)}});
    // The pixel is 0x000803FF. Blue has all ten bits set and gives 255; green holds 0x200, 512 of
    // 1023, which scales to 128; red is 0.
    cases.push_back({"32 bits, 10-bit masks in a V2 header",
                     direct(32, 1, 1, {0xFF, 0x03, 0x08, 0x00}, 52, {0x3FF00000, 0x000FFC00, 0x000003FF}), 1, 1,
                     {rgb(0, 0x80, 0xFF)}});

    // RLE8, 5 x 3: the bottom row a run and a padded literal, then an end of line and a
    // move of (1, 1) to the top row at x 1, where a run of 5 is cut at the edge.
    cases.push_back({"RLE8 runs, literal, move, end of line, end of bitmap",
                     rle(1, 5, 3, {2, 1, /* literal */ 0, 3, 2, 3, 2, 0, /* end of line */ 0, 0,
                                   /* move */ 0, 2, 1, 1, 5, 3, /* end of bitmap */ 0, 1}),
                     5, 3, {K, B, B, B, B, K, K, K, K, K, R, R, G, B, G}});
    // The same picture with the move to the top row done by two ends of line.
    cases.push_back({"RLE8 end of line leaves the row's rest at index 0",
                     rle(1, 4, 3, {1, 2, 0, 0, 0, 0, 4, 1, 0, 1}), 4, 3, {R, R, R, R, K, K, K, K, G, K, K, K}});
    // The end of line leaves the last row, and that completes the picture although no end of
    // bitmap follows.
    cases.push_back({"RLE8 without end of bitmap after the last row", rle(1, 2, 1, {2, 3, 0, 0}), 2, 1, {B, B}});
    // After one red pixel the move goes 9 rows up in a picture of 2, which ends it. The run of 7
    // behind it must leave no green pixel.
    cases.push_back({"RLE8 move past the last row ends the picture", rle(1, 2, 2, {1, 1, 0, 2, 0, 9, 7, 2}), 2, 2, {K, K, R, K}});
    // RLE4: a run alternates its two indices; a literal of 3 takes 2 bytes, padded.
    cases.push_back({"RLE4 runs, literal, move",
                     rle(2, 5, 2, {5, 0x12, 0, 0, 0, 3, 0x32, 0x10, 0, 2, 2, 0, 0, 1}), 5, 2, {B, G, R, K, K, R, G, R, G, R}});
    // The run of 9 alternates indices 3 and 1, and just its first three pixels, B R B, fit the
    // row.
    cases.push_back({"RLE4 run past the row end is cut", rle(2, 3, 1, {9, 0x31, 0, 1}), 3, 1, {B, R, B}});
    return cases;
}

} // namespace

TEST(BmpReader, DecodesEveryDepthHeaderAndCompression)
{
    // The expectations do not stop the loop, so one wrong case does not hide those after it; the
    // trace tells which one failed.
    for (const DecodeCase& c : decodeCases()) {
        SCOPED_TRACE(c.name);
        const Bitmap bitmap = decodeBmp(build(c.file));
        EXPECT_EQ(bitmap.width, c.width);
        EXPECT_EQ(bitmap.height, c.height);
        EXPECT_EQ(bitmap.pixels, c.expected);
        EXPECT_EQ(bitmap.monochrome, c.monochrome);
    }
}

namespace {

using bmp_outcome::invalidBitmap;
using bmp_outcome::Outcome;
using bmp_outcome::outcomeOf;
using bmp_outcome::readError;
using enum BmpRefusal;

// The expected outcome holds the reason as well as the kind of failure, so a file refused by the
// wrong check fails the test.
struct FailureCase {
    const char* name;
    Bytes bytes;
    Outcome expected;
};

// The starting point of most refusals: 14 + 40 bytes of headers, 16 of palette and 8 of pixels, 78
// in all, with the pixels at byte 70.
BmpFile validEightBit() { return paletted(8, 2, 2, {0, 1, 0, 0, 2, 3, 0, 0}); }

// Works on its own copy and alters the description before it is built. The pixel bytes stay as
// they were, so a larger width or height makes a file that claims more than it holds.
template <class Change>
Bytes changed(BmpFile f, Change change)
{
    change(f);
    return build(f);
}

// Cuts the finished bytes, so the headers still describe the whole file.
Bytes cutTo(Bytes b, std::size_t size)
{
    b.resize(size);
    return b;
}

std::vector<FailureCase> failureCases()
{
    const Bytes good = build(validEightBit());
    Bytes notBm = good;
    notBm[0] = 'X';
    notBm[1] = 'X';
    Bytes offsetPastEnd = good;
    // Bytes 10 to 13 hold the pixel offset, lowest byte first. The offset is 70, so the upper
    // three are 0 and this one byte sets it to 79, one past the 78 bytes there are.
    offsetPastEnd[10] = std::uint8_t(good.size() + 1);
    Bytes offsetInHeader = good;
    // 30 lies between the file header's 14 bytes and the end of the info header at 54.
    offsetInHeader[10] = 30;
    Bytes bigOffset = good;
    // Sets the top bit, for an offset of 0x80000046, which would be negative if taken as a signed
    // number.
    bigOffset[13] = 0x80;

    // Some rows pin the order of the checks: 14 bytes of XX lack an info header too, but the
    // signature is what gets reported. The lowest height has no positive counterpart in 32 bits,
    // so its size cannot be had by plain negation. 4000 x 4000 is within the limits and fails
    // because the rows are not there, whereas 30000 x 30000 is refused for its 900 million pixels.
    // The last row claims 64 million pixels from a stream of two bytes.
    return {
        {"empty", {}, readError(FileHeaderCutShort)},
        {"10 bytes", cutTo(good, 10), readError(FileHeaderCutShort)},
        {"13 bytes", cutTo(good, 13), readError(FileHeaderCutShort)},
        {"no BM", notBm, invalidBitmap(NoSignature)},
        {"14 bytes of XX", Bytes(14, 'X'), invalidBitmap(NoSignature)},
        {"header cut short", cutTo(good, 30), readError(InfoHeaderCutShort)},
        {"only the file header", cutTo(good, 14), readError(InfoHeaderCutShort)},
        {"last pixel row cut short", cutTo(good, good.size() - 1), readError(PixelRowsCutShort)},
        {"no pixel data at all", cutTo(good, good.size() - 8), readError(PixelRowsCutShort)},
        {"unknown header size 64", changed(validEightBit(), [](BmpFile& f) { f.headerSize = 64; }), invalidBitmap(UnknownHeaderSize)},
        {"header size 0", changed(validEightBit(), [](BmpFile& f) { f.headerSize = 0; }), invalidBitmap(UnknownHeaderSize)},
        {"width 0", changed(validEightBit(), [](BmpFile& f) { f.width = 0; }), invalidBitmap(WidthNotPositive)},
        {"negative width", changed(validEightBit(), [](BmpFile& f) { f.width = -2; }), invalidBitmap(WidthNotPositive)},
        {"height 0", changed(validEightBit(), [](BmpFile& f) { f.height = 0; }), invalidBitmap(HeightZero)},
        {"lowest height", changed(validEightBit(), [](BmpFile& f) { f.height = INT32_MIN; }), invalidBitmap(TallerThanLimit)},
        {"huge width", changed(validEightBit(), [](BmpFile& f) { f.width = 1 << 30; }), invalidBitmap(WiderThanLimit)},
        {"huge top-down height", changed(validEightBit(), [](BmpFile& f) { f.height = -(1 << 20); }), invalidBitmap(TallerThanLimit)},
        {"too many pixels in all", changed(validEightBit(), [](BmpFile& f) { f.width = f.height = 30000; }), invalidBitmap(MorePixelsThanLimit)},
        {"huge picture claimed by a small file", changed(validEightBit(), [](BmpFile& f) { f.width = f.height = 4000; }), readError(PixelRowsCutShort)},
        {"2 planes", changed(validEightBit(), [](BmpFile& f) { f.planes = 2; }), invalidBitmap(PlanesNotOne)},
        {"2 bits per pixel", changed(validEightBit(), [](BmpFile& f) { f.bitsPerPixel = 2; }), invalidBitmap(UnsupportedDepth)},
        {"0 bits per pixel", changed(validEightBit(), [](BmpFile& f) { f.bitsPerPixel = 0; }), invalidBitmap(UnsupportedDepth)},
        {"JPEG compression", changed(validEightBit(), [](BmpFile& f) { f.compression = 4; }), invalidBitmap(UnsupportedCompression)},
        {"RLE8 with 4 bits", changed(validEightBit(), [](BmpFile& f) { f.compression = 1; f.bitsPerPixel = 4; }), invalidBitmap(UnsupportedDepth)},
        {"RLE4 with 8 bits", changed(validEightBit(), [](BmpFile& f) { f.compression = 2; }), invalidBitmap(UnsupportedDepth)},
        {"bit fields with 24 bits", build(direct(24, 1, 1, {0, 0, 0, 0}, 40, {0xFF0000, 0xFF00, 0xFF})), invalidBitmap(UnsupportedDepth)},
        {"16 bits with a core header", changed(direct(24, 1, 1, {0, 0, 0, 0}, 12), [](BmpFile& f) { f.bitsPerPixel = 16; }),
         invalidBitmap(UnsupportedDepth)},
        {"16-bit masks wider than the pixel", build(direct(16, 2, 1, {0, 0, 0, 0}, 40, {0xF8000, 0x7E0, 0x1F})), invalidBitmap(MaskWiderThanPixel)},
        {"mask with a hole", build(direct(32, 1, 1, {0, 0, 0, 0}, 40, {0xF0F00000, 0xFF00, 0xFF})), invalidBitmap(MaskWithHoles)},
        {"masks outside the file", cutTo(build(direct(16, 1, 1, {}, 40, {0xF800, 0x07E0, 0x001F})), 14 + 40 + 6), invalidBitmap(PixelOffsetPastEnd)},
        {"top-down RLE", changed(rle(1, 2, 1, {2, 1, 0, 1}), [](BmpFile& f) { f.height = -1; }), invalidBitmap(TopDownRle)},
        {"pixel offset past the end", offsetPastEnd, invalidBitmap(PixelOffsetPastEnd)},
        {"pixel offset far past the end", bigOffset, invalidBitmap(PixelOffsetPastEnd)},
        {"pixel offset inside the header", offsetInHeader, invalidBitmap(PixelOffsetInHeaders)},
        {"palette outside the file", changed(validEightBit(), [](BmpFile& f) { f.colorsUsed = 0; f.dataOffset = 0; }), invalidBitmap(PixelOffsetPastEnd)},
        {"no palette before the pixels", changed(validEightBit(), [](BmpFile& f) { f.dataOffset = 14 + 40; }), invalidBitmap(NoPalette)},
        {"RLE8 without end", build(rle(1, 4, 2, {4, 1, 0, 0, 2, 2})), readError(RleStreamCutShort)},
        {"RLE8 literal past the end", build(rle(1, 4, 1, {0, 4, 1, 2})), readError(RleStreamCutShort)},
        {"RLE4 move cut short", build(rle(2, 4, 2, {0, 2, 1})), readError(RleStreamCutShort)},
        {"RLE picture far larger than its stream", build(rle(1, 32768, 2048, {0, 1})), invalidBitmap(RlePictureLargerThanStream)},
    };
}

} // namespace

TEST(BmpReader, RejectsBadFilesWithTheRightFailureAndReason)
{
    for (const FailureCase& c : failureCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcomeOf([&] { decodeBmp(c.bytes); }), c.expected);
    }
}

// A hostile stream that moves and runs far outside a small picture is cut, never
// written past the picture (the sanitizers and the fuzzer watch the memory).
TEST(BmpReader, RleRunsOutsideThePictureAreCut)
{
    // Runs on the bottom row of a 3 x 2 picture: the first run fills its three pixels with blue,
    // and all that follows up to the end of line falls to the right of the edge.
    Bytes stream;
    for (int i = 0; i < 50; ++i) // runs of 255 and moves of 255 to the right
        stream.insert(stream.end(), {255, 3, 0, 2, 255, 0});
    stream.insert(stream.end(), {0, 255}); // a literal of 255, with its pad byte
    // The count comes first: 255 bytes of index 1. Red is used nowhere else, so a red pixel in the
    // result would mean the literal was not cut.
    stream.insert(stream.end(), 255, 1);
    stream.push_back(0);
    // This works only if the literal and its pad byte were consumed to the end although nothing
    // was drawn; otherwise the end of line would be read out of step.
    stream.insert(stream.end(), {0, 0, 1, 2});   // end of line, one green pixel
    stream.insert(stream.end(), {0, 2, 0, 255}); // a move 255 rows up: the picture ends
    stream.insert(stream.end(), {255, 1});       // never read
    const Bitmap bitmap = decodeBmp(build(rle(1, 3, 2, stream)));
    ASSERT_EQ(bitmap.pixels.size(), 6u);
    EXPECT_EQ(bitmap.pixels, (std::vector<Pixel>{G, K, K, B, B, B}));
}

// What the program saves as BMP reads back as the same picture.
TEST(BmpReader, ReadsWhatTheBmpWriterWrites)
{
    // Red depends on x alone and green on y alone, so no two pixels are equal and a swapped row,
    // column or channel shows. The values stay within 0 to 255; the lowest blue is 255 - 4 x 2 x
    // 10 = 175.
    Bitmap picture(5, 3);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.at(x, y) = rgb(x * 50, y * 100, 255 - x * y * 10);
    EXPECT_EQ(decodeBmp(encodeBmp(picture)), picture);
}

namespace {

using BmpFileTest = FileFolderTest;

} // namespace

TEST_F(BmpFileTest, MissingFileNamesTheNormalisedFullPath)
{
    // The doubled slash is deliberate: the message must show the path with a single one.
    const std::string name = dir.string() + "/Faces//05.bmp";
    try {
        readBmpFile(name);
        FAIL() << "a missing file was read";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.message(), "Impossible d'ouvrir le fichier \"" + (dir / "Faces" / "05.bmp").string()
                                   + "\". Le fichier spécifié est introuvable");
    }
}

TEST_F(BmpFileTest, MissingRelativeFileIsNamedAgainstTheCurrentFolder)
{
    // A relative name is resolved against the process's current folder, not the test's own; the
    // process id keeps it from matching a folder that exists.
    const std::string folder = "vesk-no-such-folder-" + std::to_string(::getpid());
    try {
        readBmpFile(folder + "//20.bmp");
        FAIL() << "a missing file was read";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.message(), "Impossible d'ouvrir le fichier \"" + (fs::current_path() / folder / "20.bmp").string()
                                   + "\". Le fichier spécifié est introuvable");
    }
}

TEST_F(BmpFileTest, FolderCannotBeOpened)
{
    // On Linux a folder can be opened for reading and fails only when read, so this requires that
    // it still be reported as a failure to open.
    EXPECT_THROW(readBmpFile(dir.string()), EFOpenError);
}

TEST_F(BmpFileTest, ReadsTheFileAfreshOnEveryCall)
{
    const std::string path = write("face.bmp", build(paletted(8, 1, 1, {1, 0, 0, 0})));
    EXPECT_EQ(readBmpFile(path).pixels, std::vector<Pixel>{R});
    // Replaces the content under the same path; a picture remembered by its name would still be
    // red.
    write("face.bmp", build(paletted(8, 1, 1, {3, 0, 0, 0})));
    EXPECT_EQ(readBmpFile(path).pixels, std::vector<Pixel>{B});
}

TEST_F(BmpFileTest, EmptyAndShortFilesAreReadErrors)
{
    // Four bytes starting with BM are too short for the file header, while 20 bytes of X fill it
    // and so get as far as the signature check.
    const struct {
        const char* name;
        Bytes bytes;
        Outcome expected;
    } cases[] = {
        {"empty.bmp", {}, readError(FileHeaderCutShort)},
        {"short.bmp", {'B', 'M', 0, 0}, readError(FileHeaderCutShort)},
        {"text.bmp", Bytes(20, 'X'), invalidBitmap(NoSignature)},
    };
    for (const auto& c : cases) {
        const std::string path = write(c.name, c.bytes);
        EXPECT_EQ(outcomeOf([&] { readBmpFile(path); }), c.expected) << c.name;
    }
}

// The faces the program ships: all 24 are there, each reads as a 132 x 122 picture, and
// face 20 is the initial face with its background colour in the bottom-left corner. A
// missing face is a failure: the program is shipped with every one.
TEST(BmpReaderFaces, ShippedFacesRead)
{
    const fs::path faces = fs::path(VESK_SOURCE_DIR) / "Faces";
    std::vector<fs::path> files;
    // The numbers 17 to 19 are left out because no face has them: 16 faces and then 8 make the 24.
    for (int number : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 21, 22, 23, 24, 25, 26, 27}) {
        char name[16];
        std::snprintf(name, sizeof name, "%02d.bmp", number);
        files.push_back(faces / name);
    }

    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        // Stops the whole test at the first missing face, before the reader is asked for it.
        ASSERT_TRUE(fs::is_regular_file(file)) << "a shipped face is missing";
        const Bitmap face = readFaceFile(file.string());
        EXPECT_EQ(face.width, 132);
        EXPECT_EQ(face.height, 122);
        // The size checks above do not stop the test, so an empty picture can get here, and it has
        // no corner pixel to look at.
        if (file.filename() == "20.bmp" && !face.empty()) {
            // Rows are held top-down, so the bottom-left corner is at height - 1.
            EXPECT_EQ(face.at(0, face.height - 1), rgb(84, 109, 142));
        }
    }
}
