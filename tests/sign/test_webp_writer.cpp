// The WebP writer: every sign read back with libwebp's own decoder, and its bytes the
// same from one run to the next (its refusals are with the other doors' checks).
#include "SignTable.h"
#include "WebpDecoder.h"
#include "WriterDecoders.h"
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

} // namespace
