/*
 * Feeds JPEG bytes to decodeJpegPicture and checks the size, opacity and colours that come back,
 * and the error for bytes it cannot decode. The colour and failure tests make their input with
 * encodeJpeg, while the grey test drives libjpeg itself to get a one-component file. The coding is
 * lossy, so colours are compared within a tolerance.
 */
#include "sign/Errors.h"
#include "sign/ImageWriters.h"
#include "sign/JpegReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio> // jpeglib.h needs FILE
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

using namespace sign;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Flat 8 x 8 blocks of distinct colours, an odd size so that the last blocks are cut.
Bitmap blocks(int width, int height)
{
    Bitmap picture(width, height);
    // Pixel (17, 9) lies in block (2, 1) and gets red 120, green 90 and blue (2 + 1) * 40 = 120.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.at(x, y) = rgb((x / 8) * 60 % 256, (y / 8) * 90 % 256, ((x / 8 + y / 8) * 40) % 256);
    return picture;
}

// The largest difference of the three colour channels; alpha is left out.
int channelDistance(Pixel a, Pixel b)
{
    return std::max({std::abs(int(red(a)) - int(red(b))), std::abs(int(green(a)) - int(green(b))),
                     std::abs(int(blue(a)) - int(blue(b)))});
}

// A one-component (grey) JPEG of a left-to-right ramp.
Bytes greyRamp(int width, int height)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    // Must be set before jpeg_create_compress, which reports its errors through it.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // Null and zero make jpeg_mem_dest allocate the buffer itself, which is why it is freed by
    // hand after the copy.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    // Derives the file's colour space from in_color_space, so that is set before; the quality
    // comes after, or the defaults would replace it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width));
    // Divides by width - 1, so the ramp needs at least two columns; the last one reaches 255.
    for (int x = 0; x < width; ++x)
        row[std::size_t(x)] = JSAMPLE(x * 255 / (width - 1));
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

} // namespace

TEST(JpegReader, ColourPictureComesBackOpaqueAtItsSizeAndColours)
{
    const Bitmap original = blocks(45, 27);
    const Bitmap decoded = decodeJpegPicture(encodeJpeg(original));
    ASSERT_EQ(decoded.width, 45);
    ASSERT_EQ(decoded.height, 27);
    EXPECT_FALSE(decoded.monochrome);
    for (int y = 0; y < decoded.height; ++y) {
        for (int x = 0; x < decoded.width; ++x) {
            ASSERT_EQ(decoded.at(x, y) >> 24, 0xFFu) << x << "," << y;
            // Away from the block edges, where the lossy coding stays close.
            if (x % 8 >= 2 && x % 8 <= 5 && y % 8 >= 2 && y % 8 <= 5) {
                EXPECT_LE(channelDistance(decoded.at(x, y), original.at(x, y)), 12) << x << "," << y;
            }
        }
    }
}

TEST(JpegReader, GreyPictureComesOutGrey)
{
    const Bitmap decoded = decodeJpegPicture(greyRamp(64, 9));
    ASSERT_EQ(decoded.width, 64);
    ASSERT_EQ(decoded.height, 9);
    for (int x = 0; x < 64; ++x) {
        const Pixel p = decoded.at(x, 4);
        EXPECT_EQ(red(p), green(p)) << x;
        EXPECT_EQ(red(p), blue(p)) << x;
        EXPECT_NEAR(int(red(p)), x * 255 / 63, 8) << x;
    }
}

TEST(JpegReader, DataThatIsNoWholeJpegIsAnInvalidGraphic)
{
    // The front half keeps a valid start. libjpeg by itself only warns when data ends early, so
    // the reader must turn that into an error.
    const Bytes whole = encodeJpeg(blocks(40, 40));
    const Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2));
    Bytes bmp(64, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    for (const Bytes& bytes : {Bytes{}, bmp, cut}) {
        try {
            decodeJpegPicture(bytes);
            ADD_FAILURE() << "decoded " << bytes.size() << " bytes";
        } catch (const EInvalidGraphic& e) {
            EXPECT_STREQ(e.what(), InvalidBitmapText);
        }
    }
}

