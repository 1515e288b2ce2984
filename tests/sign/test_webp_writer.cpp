// The WebP writer: every sign read back with libwebp's own decoder, the refusals at its
// door, and its bytes the same from one run to the next.
#include "SignTable.h"
#include "WebpDecoder.h"
#include "WriterDecoders.h"
#include "sign/Errors.h"
#include "sign/ImageWriters.h"
#include "sign/WebpWriter.h"

#include <gtest/gtest.h>
#include <string>

using namespace sign;
using namespace writer_decoders;
using namespace writer_pictures;

namespace {

TEST(WebpWriter, EverySignComesBackAsThePngsPixelsInALosslessOpaqueFile)
{
    for (const NamedSign& s : signTable()) {
        SCOPED_TRACE(s.name);
        const Bytes webp = encodeWebp(s.picture);
        ASSERT_GT(webp.size(), 20u);
        EXPECT_EQ(std::string(webp.begin(), webp.begin() + 4), "RIFF");
        EXPECT_EQ(std::string(webp.begin() + 8, webp.begin() + 16), "WEBPVP8L");
        const WebpFacts facts = decodeWebp(webp);
        EXPECT_TRUE(facts.lossless);
        EXPECT_FALSE(facts.alpha);
        EXPECT_EQ(facts.picture, decodePng(encodePng(s.picture)));
        EXPECT_EQ(facts.picture, s.picture);
        EXPECT_EQ(encodeWebp(s.picture), webp) << "the same picture, the same bytes";
    }
}

TEST(WebpWriter, ALoweredAlphaIsLeftOutLikeTheOtherFormatsDo)
{
    // The transparent draw lowers alpha in pictures it draws from; a file never carries it.
    Bitmap picture = signSnapshot();
    Bitmap seeThrough = picture;
    for (Pixel& p : seeThrough.pixels)
        if (p == BtnFacePixel)
            p &= 0x00FFFFFF;
    const WebpFacts facts = decodeWebp(encodeWebp(seeThrough));
    EXPECT_FALSE(facts.alpha);
    EXPECT_EQ(facts.picture, picture);
}

std::string refusal(const Bitmap& picture)
{
    try {
        encodeWebp(picture);
    } catch (const EInvalidGraphic& e) {
        return e.message();
    }
    return "written";
}

Bitmap disagreeing(int width, int height, std::size_t pixels)
{
    Bitmap b;
    b.width = width;
    b.height = height;
    b.pixels.assign(pixels, rgb(0, 0, 0));
    return b;
}

TEST(WebpWriter, RefusesWhatItsFieldsCannotHoldAndTakesUpToTheLargestSide)
{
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
        SCOPED_TRACE(std::to_string(c.picture.width) + " x " + std::to_string(c.picture.height));
        EXPECT_EQ(refusal(c.picture), c.text);
    }
}

} // namespace
