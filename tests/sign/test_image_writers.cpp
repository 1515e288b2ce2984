// Each writer's file read back with the format's own library, and the bytes that the
// file must carry checked one by one.
#include "WriterDecoders.h"
#include "WriterPictures.h"
#include "sign/ImageWriters.h"
#include "tests/support/ByteFields.h"

#include <gtest/gtest.h>
#include <string>
#include <zlib.h>

using namespace sign;
using namespace writer_decoders;
using namespace writer_pictures;

namespace {

using byte_fields::be32;
using byte_fields::le16;
using byte_fields::le32;

TEST(ImageWriters, FileNamesFollowTheFormatChoice)
{
    EXPECT_STREQ(exportFileName(ExportFormat::Gif), "Image01.gif");
    EXPECT_STREQ(exportFileName(ExportFormat::Png), "Image01.png");
    EXPECT_STREQ(exportFileName(ExportFormat::Jpg), "Image01.jpg");
    EXPECT_STREQ(exportFileName(ExportFormat::Bmp), "Image01.bmp");
    EXPECT_STREQ(exportFileName(ExportFormat::Webp), "Image01.webp");
    // Each choice writes its own format: the file begins with that format's signature.
    const Bitmap snapshot = signSnapshot();
    const struct {
        ExportFormat format;
        Bytes signature;
    } formats[] = {
        {ExportFormat::Gif, {'G', 'I', 'F', '8', '7', 'a'}},
        {ExportFormat::Png, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}},
        {ExportFormat::Jpg, {0xFF, 0xD8, 0xFF}},
        {ExportFormat::Bmp, {'B', 'M'}},
        {ExportFormat::Webp, {'R', 'I', 'F', 'F'}},
    };
    for (const auto& f : formats) {
        const Bytes file = encode(f.format, snapshot);
        // The size has to be asserted first, because the comparison below takes signature.size()
        // bytes from the front and a shorter file would send the iterator past its end.
        ASSERT_GE(file.size(), f.signature.size());
        EXPECT_EQ(Bytes(file.begin(), file.begin() + std::ptrdiff_t(f.signature.size())), f.signature)
            << exportFileName(f.format);
    }
}

// ---- GIF ----

// Walks the file block by block: header, logical screen, then only image descriptors
// (never an extension introducer 0x21) up to the trailer, which must be the last byte.
struct GifLayout {
    int images = 0;
    int extensions = 0;
    bool endsWithTrailer = false;
    // Stays -1 until an image with its own colour table is met, then holds the power of two of
    // that table's size: 2 stands for 4 entries.
    int localTableBits = -1;
};

// Needs at least the 13 bytes of header and screen, since b[10] is read without a check. An
// unknown introducer, or running out of bytes, ends the walk with endsWithTrailer still false.
GifLayout walkGif(const Bytes& b)
{
    GifLayout layout;
    std::size_t at = 13;
    // The top bit of the screen's packed byte announces a global table, and its low three bits n
    // give 2^(n+1) entries of three bytes. With n = 7 that is 3 << 8 = 768 bytes to step over.
    if (b[10] & 0x80)
        at += 3u << ((b[10] & 7) + 1);
    while (at < b.size()) {
        const std::uint8_t introducer = b[at++];
        if (introducer == 0x3B) {
            // The index has already moved past the trailer, so it equals the size only when no
            // byte follows.
            layout.endsWithTrailer = at == b.size();
            return layout;
        }
        if (introducer == 0x21) {
            ++layout.extensions;
            ++at; // label
        } else if (introducer == 0x2C) {
            ++layout.images;
            // Left, top, width and height take two bytes each after the introducer, which puts the
            // packed byte at offset 8 and makes the descriptor nine bytes long.
            const std::uint8_t packed = b[at + 8];
            at += 9;
            if (packed & 0x80) {
                layout.localTableBits = (packed & 7) + 1;
                at += 3u << layout.localTableBits;
            }
            ++at; // LZW minimum code size
        } else {
            return layout;
        }
        // Extensions and images both end in sub-blocks: a count byte, then that many bytes. Adding
        // 1 steps over the count too, so a full sub-block moves the index by 256. A count of 0
        // closes the run.
        while (at < b.size() && b[at] != 0)
            at += b[at] + 1u;
        ++at;
    }
    return layout;
}

TEST(GifWriter, SnapshotComesBackExactlyInAGif87aWithOnlyALocalTable)
{
    const Bitmap snapshot = signSnapshot();
    const Bytes gif = encodeGif(snapshot);
    ASSERT_GT(gif.size(), 13u);
    EXPECT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF87a");
    EXPECT_EQ(le16(gif, 6), 132);
    EXPECT_EQ(le16(gif, 8), 122);
    EXPECT_EQ(gif[10] & 0x80, 0) << "no global colour table";
    EXPECT_EQ(gif[11], 0) << "background index";
    EXPECT_EQ(gif[12], 0) << "aspect ratio";
    // With no global table the first block starts right after the 13 fixed bytes. Bytes 14 to 21
    // are then the descriptor's left, top, width and height, low byte first, and byte 22 is its
    // packed byte.
    EXPECT_EQ(gif[13], 0x2C) << "the image follows the screen at once";
    EXPECT_EQ(le16(gif, 14), 0);
    EXPECT_EQ(le16(gif, 16), 0);
    EXPECT_EQ(le16(gif, 18), 132);
    EXPECT_EQ(le16(gif, 20), 122);
    EXPECT_EQ(gif[22] & 0x40, 0) << "not interlaced";

    const GifLayout layout = walkGif(gif);
    EXPECT_EQ(layout.images, 1);
    EXPECT_EQ(layout.extensions, 0);
    EXPECT_TRUE(layout.endsWithTrailer);

    const GifFacts facts = decodeGif(gif);
    EXPECT_FALSE(facts.globalTable);
    EXPECT_EQ(facts.imageCount, 1);
    EXPECT_EQ(facts.left, 0);
    EXPECT_EQ(facts.top, 0);
    EXPECT_FALSE(facts.interlaced);
    EXPECT_EQ(facts.extensionBlocks, 0);
    EXPECT_EQ(facts.screenWidth, 132);
    EXPECT_EQ(facts.screenHeight, 122);
    // Exact equality is possible because the single table holds all the snapshot's colours; a
    // picture that needs more than 256 gets a looser check in ManyColoursStayClose.
    EXPECT_EQ(facts.picture, snapshot);
}

TEST(GifWriter, LocalTableIsPaddedToAPowerOfTwo)
{
    // 3 colours -> 4 entries; 1 colour -> 2 entries; 256 colours -> 256 entries.
    Bitmap three(132, 122, rgb(255, 255, 255));
    fillRect(three, 0, 0, 40, 122, rgb(10, 20, 30));
    fillRect(three, 40, 0, 80, 122, rgb(200, 0, 0));
    const Bitmap one(132, 122, rgb(1, 2, 3));
    const Bitmap many = exactly256Colours();
    // GIF stores n for a table of 2^(n+1) entries, so 2 is the smallest size it can express and
    // 256 the largest. Three colours do not fit in 2 and therefore take 4.
    const struct { const Bitmap* picture; int tableSize; } cases[] = {{&three, 4}, {&one, 2}, {&many, 256}};
    for (const auto& c : cases) {
        const GifFacts facts = decodeGif(encodeGif(*c.picture));
        EXPECT_EQ(facts.localTableSize, c.tableSize);
        EXPECT_EQ(facts.picture, *c.picture);
    }
}

TEST(GifWriter, ManyColoursStayClose)
{
    const Bitmap picture = manyColours();
    const GifFacts facts = decodeGif(encodeGif(picture));
    EXPECT_LE(facts.localTableSize, 256);
    // One table cannot hold more than 256 colours, so closeness is measured here instead of
    // equality.
    EXPECT_GT(psnr(picture, facts.picture), 28.0);
}

// ---- PNG ----

struct PngChunk {
    std::string name;
    std::uint32_t length;
    // An offset into the file and not a pointer: the file's bytes must still be at hand to read
    // the chunk.
    std::size_t data;
};

// Lists the chunks in file order and checks each CRC on the way, so a caller gets that check just
// by asking for the list. The eight signature bytes are skipped without being looked at.
std::vector<PngChunk> pngChunks(const Bytes& b)
{
    std::vector<PngChunk> chunks;
    std::size_t at = 8;
    // Length, name and CRC take four bytes each, so 12 bytes is the smallest chunk, one with no
    // data.
    while (at + 12 <= b.size()) {
        const std::uint32_t length = be32(b, at);
        chunks.push_back({std::string(b.begin() + std::ptrdiff_t(at + 4), b.begin() + std::ptrdiff_t(at + 8)), length, at + 8});
        // The CRC covers the name and the data but not the length field, hence the start at at + 4
        // and the count length + 4.
        const std::uint32_t crc = std::uint32_t(crc32(0, b.data() + at + 4, length + 4));
        EXPECT_EQ(be32(b, at + 8 + length), crc) << "CRC of " << chunks.back().name;
        at += 12 + length;
    }
    // A difference means stray bytes after the last chunk or a length that runs past the end.
    EXPECT_EQ(at, b.size());
    return chunks;
}

TEST(PngWriter, OnlyHeaderDataAndEndWithEveryRowSubFiltered)
{
    for (const Bitmap& picture : {signSnapshot(), manyColours()}) {
        const Bytes png = encodePng(picture);
        const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        ASSERT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));

        const std::vector<PngChunk> chunks = pngChunks(png);
        ASSERT_GE(chunks.size(), 3u);
        EXPECT_EQ(chunks.front().name, "IHDR");
        EXPECT_EQ(chunks.back().name, "IEND");
        Bytes stream;
        // The data chunks are pieces of one zlib stream and may be cut at any byte, so they are
        // joined in order before inflating.
        for (std::size_t i = 1; i + 1 < chunks.size(); ++i) {
            EXPECT_EQ(chunks[i].name, "IDAT");
            EXPECT_LE(chunks[i].length, 65535u);
            stream.insert(stream.end(), png.begin() + std::ptrdiff_t(chunks[i].data),
                          png.begin() + std::ptrdiff_t(chunks[i].data + chunks[i].length));
        }
        const PngChunk& ihdr = chunks.front();
        ASSERT_EQ(ihdr.length, 13u);
        EXPECT_EQ(be32(png, ihdr.data), 132u);
        EXPECT_EQ(be32(png, ihdr.data + 4), 122u);
        const Bytes fields(png.begin() + std::ptrdiff_t(ihdr.data + 8), png.begin() + std::ptrdiff_t(ihdr.data + 13));
        EXPECT_EQ(fields, (Bytes{8, 2, 0, 0, 0})) << "8-bit truecolour, deflate, adaptive filters, no interlace";

        // Every row starts with filter byte 1 (Sub).
        const std::size_t rowBytes = 1 + 132 * 3;
        // One byte more than the expected 397 * 122 = 48434, so that a stream one byte too long
        // still inflates and is caught by the size check below.
        Bytes rows(rowBytes * 122 + 1);
        // Goes in as the room available and comes back as the number of bytes inflated.
        uLongf rowsSize = uLongf(rows.size());
        ASSERT_EQ(uncompress(rows.data(), &rowsSize, stream.data(), uLong(stream.size())), Z_OK);
        ASSERT_EQ(rowsSize, rowBytes * 122);
        for (int y = 0; y < 122; ++y)
            EXPECT_EQ(rows[std::size_t(y) * rowBytes], 1) << "row " << y;

        // The stream is exactly what zlib makes at level 7 with its default strategy,
        // window and memory: the same rows deflated here give the same bytes.
        rows.resize(rowsSize);
        // Zeroed so that the allocator fields are null, which makes zlib use its own allocation;
        // deflateInit2 reads them.
        z_stream z{};
        ASSERT_EQ(deflateInit2(&z, 7, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
        // The bound depends on the settings just made, so it is asked after deflateInit2. With
        // that much room a single deflate call with Z_FINISH can complete the stream.
        Bytes again(deflateBound(&z, uLong(rows.size())));
        z.next_in = rows.data();
        z.avail_in = uInt(rows.size());
        z.next_out = again.data();
        z.avail_out = uInt(again.size());
        ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
        again.resize(z.total_out);
        deflateEnd(&z);
        // This fails when the writer's level or strategy changes, even if the picture would still
        // decode to the same pixels.
        EXPECT_EQ(again, stream);

        EXPECT_EQ(decodePng(png), picture);
    }
}

TEST(PngWriter, LargePictureSplitsItsDataIntoChunksUnder64KiB)
{
    // Noise does not compress: 200 KiB of rows need several chunks.
    Bitmap noise(300, 230);
    Noise n{7u};
    for (Pixel& p : noise.pixels)
        p = rgb(n.next(127) + 128, n.next(127) + 128, n.next(127) + 128);
    const Bytes png = encodePng(noise);
    int idats = 0;
    for (const PngChunk& chunk : pngChunks(png))
        if (chunk.name == "IDAT") {
            ++idats;
            EXPECT_LE(chunk.length, 65535u);
        }
    // The rows hold 230 * (1 + 300 * 3) = 207230 bytes, which would fill four chunks if stored as
    // they are; asking for three leaves room for a little compression.
    EXPECT_GE(idats, 3);
    EXPECT_EQ(decodePng(png), noise);
}

// ---- JPEG ----

TEST(JpegWriter, BaselineJfifInColourAtQuality90)
{
    const Bitmap snapshot = signSnapshot();
    const Bytes jpg = encodeJpeg(snapshot);
    ASSERT_GT(jpg.size(), 20u);
    EXPECT_EQ(jpg[0], 0xFF);
    EXPECT_EQ(jpg[1], 0xD8);
    EXPECT_EQ(jpg[2], 0xFF);
    EXPECT_EQ(jpg[3], 0xE0) << "APP0 comes first";
    // The length 5 is given so that the identifier's closing zero byte is compared too; built from
    // the literal alone, the string would stop after four characters.
    EXPECT_EQ(std::string(jpg.begin() + 6, jpg.begin() + 11), std::string("JFIF\0", 5));

    // Walk the markers up to the scan: one SOF0 with three components, no other frame
    // type, and the luminance table of quality 90 (16 * 20 % rounded = 3 first).
    int sof0 = 0, otherFrames = 0, sofComponents = 0, firstQuant = -1;
    // The start marker in the first two bytes carries no length, so the walk begins behind it.
    std::size_t at = 2;
    while (at + 4 <= jpg.size() && jpg[at] == 0xFF) {
        const int marker = jpg[at + 1];
        // The length is stored high byte first and counts its own two bytes but not the marker. A
        // segment at 2 with length 16 is therefore followed by one at 2 + 2 + 16 = 20.
        const std::size_t length = std::size_t(jpg[at + 2] << 8 | jpg[at + 3]);
        if (marker == 0xC0) {
            ++sof0;
            sofComponents = jpg[at + 9];
            EXPECT_EQ(jpg[at + 4], 8) << "8-bit samples";
            EXPECT_EQ(jpg[at + 5] << 8 | jpg[at + 6], 122);
            EXPECT_EQ(jpg[at + 7] << 8 | jpg[at + 8], 132);
        } else if (marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // C4, C8 and CC lie in the same range of markers but do not start a frame, so they are
            // left out of the count.
            ++otherFrames;
        } else if (marker == 0xDB && firstQuant < 0) {
            // The byte at offset 4 gives the table's precision and number, so its first value is
            // at offset 5. Later tables do not overwrite it.
            firstQuant = jpg[at + 5];
        }
        // Compressed data without a length follows the scan header, so stepping from segment to
        // segment cannot go on past it.
        if (marker == 0xDA)
            break;
        at += 2 + length;
    }
    EXPECT_EQ(sof0, 1);
    EXPECT_EQ(otherFrames, 0);
    EXPECT_EQ(sofComponents, 3);
    EXPECT_EQ(firstQuant, 3);
    EXPECT_EQ(jpg[jpg.size() - 2], 0xFF);
    EXPECT_EQ(jpg.back(), 0xD9);

    const JpegFacts facts = decodeJpeg(jpg);
    EXPECT_TRUE(facts.jfif);
    EXPECT_FALSE(facts.progressive);
    EXPECT_EQ(facts.components, 3);
    ASSERT_EQ(facts.picture.width, 132);
    ASSERT_EQ(facts.picture.height, 122);
    EXPECT_NE(facts.picture, snapshot) << "JPEG is lossy";
    EXPECT_GT(psnr(snapshot, facts.picture), 30.0);
}

TEST(JpegWriter, KeepsColoursApart)
{
    // Red, green and blue halves come back in their own colours, not grey.
    Bitmap picture(132, 122, rgb(220, 30, 30));
    fillRect(picture, 44, 0, 88, 122, rgb(30, 200, 30));
    fillRect(picture, 88, 0, 132, 122, rgb(30, 30, 220));
    const Bitmap back = decodeJpeg(encodeJpeg(picture)).picture;
    // The colours change at columns 44 and 88. These samples lie in the 16-pixel blocks 16-31,
    // 64-79 and 96-111, which cross neither border, so coding colour at half resolution does not
    // mix neighbours into them.
    for (const int x : {20, 66, 110}) {
        const Pixel want = picture.at(x, 60), got = back.at(x, 60);
        EXPECT_NEAR(red(got), red(want), 8);
        EXPECT_NEAR(green(got), green(want), 8);
        EXPECT_NEAR(blue(got), blue(want), 8);
    }
}

// ---- BMP ----

TEST(BmpWriter, ThirtyTwoBitBottomUpWithFiftyFourByteHeaders)
{
    const Bitmap snapshot = signSnapshot();
    Bitmap marked = snapshot;
    marked.at(0, 0) = rgb(1, 2, 3);       // top-left
    marked.at(131, 121) = rgb(4, 5, 6);   // bottom-right
    const Bytes bmp = encodeBmp(marked);
    // 132 * 122 pixels of four bytes are 64416, and the headers add 54.
    ASSERT_EQ(bmp.size(), 64470u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(le32(bmp, 2), 64470u);
    EXPECT_EQ(le32(bmp, 6), 0u) << "reserved words";
    EXPECT_EQ(le32(bmp, 10), 54u);
    EXPECT_EQ(le32(bmp, 14), 40u);
    EXPECT_EQ(le32(bmp, 18), 132u);
    EXPECT_EQ(le32(bmp, 22), 122u) << "positive height: bottom-up";
    EXPECT_EQ(le16(bmp, 26), 1);
    EXPECT_EQ(le16(bmp, 28), 32);
    EXPECT_EQ(le32(bmp, 30), 0u) << "BI_RGB";
    EXPECT_EQ(le32(bmp, 34), 64416u);
    for (std::size_t field = 38; field < 54; field += 4)
        EXPECT_EQ(le32(bmp, field), 0u) << "field at " << field;

    // The first stored row is the picture's bottom row: blue, green, red, 0.
    const std::size_t bottomRight = 54 + 131 * 4;
    EXPECT_EQ(Bytes(bmp.begin() + std::ptrdiff_t(bottomRight), bmp.begin() + std::ptrdiff_t(bottomRight + 4)), (Bytes{6, 5, 4, 0}));
    // A row is 132 * 4 = 528 bytes, already a multiple of four, so no padding is needed. The top
    // row is stored last, after 121 others, at 54 + 63888 = 63942.
    const std::size_t topLeft = 54 + 121 * 528;
    EXPECT_EQ(Bytes(bmp.begin() + std::ptrdiff_t(topLeft), bmp.begin() + std::ptrdiff_t(topLeft + 4)), (Bytes{3, 2, 1, 0}));
    for (int y = 0; y < 122; ++y)
        for (int x = 0; x < 132; ++x) {
            const std::size_t at = 54 + std::size_t(121 - y) * 528 + std::size_t(x) * 4;
            const Pixel p = marked.at(x, y);
            // An assertion, so the first wrong pixel ends the test instead of reporting up to
            // 16104 of them.
            ASSERT_EQ(rgb(bmp[at + 2], bmp[at + 1], bmp[at]), p) << x << "," << y;
            ASSERT_EQ(bmp[at + 3], 0);
        }
}

} // namespace
