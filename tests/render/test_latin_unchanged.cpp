// Text in our own fonts draws exactly as it did when a sign's line was drawn by Qt's own
// single-line text drawing (QPainter::drawText), before lines kept each character whole
// in one font and their baseline whatever fonts they need. The digests below are those
// signs' pixels as that drawing gave them (taken from commit 337813e on this machine's
// Debian 12: Qt 6.4, FreeType 2.12). A sign is 63 KiB of pixels, so the table keeps a
// digest of each; a new version of Qt or FreeType that draws glyphs differently changes
// them all, and they are taken again from that commit built against it.
//
// The letters whose marks Vesk Sans Bold draws again for the sign (the dieresis of small
// letters, the circumflex, the small tilde and the ring: tools/subset-fonts.sh) are left
// out: they changed on purpose.
#include "render/SignRenderer.h"
#include "sign/BmpReader.h"
#include "sign/FaceTable.h"

#include <QCryptographicHash>
#include <QString>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct LatinSign {
    const char* what;
    int face;
    std::vector<const char*> lines;
    std::optional<sign::TColor> writing;
    const char* digest;
};

// Every character our fonts hold but the 41 whose marks were drawn again, 23 to a line.
const std::vector<LatinSign>& latinSigns()
{
    static const std::vector<LatinSign> signs = {
        {"printable ASCII", 22, {" !\"#$%&&'()*+,-./012345", "6789:;<=>?@ABCDEFGHIJKL", "MNOPQRSTUVWXYZ[\\]^_`abc"},
         {}, "dba607e32f076a7bdc4aed3f3057817cc5f339988974afdb51adddbefcdda10a"},
        {"ASCII and Latin-1", 22, {"defghijklmnopqrstuvwxyz", "{|}~ ¡¢£¤¥¦§©ª«¬­®¯°±²³", "´µ¶·¸¹º»¼½¾¿ÀÁÃÄÆÇÈÉËÌÍ"},
         {}, "175ffbb7eaab24eebadd92ca41a2f3fc56f1f7c45f1b13c92dc94327d9a64dfc"},
        {"Latin-1", 22, {"ÏÐÑÒÓÕÖ×ØÙÚÜÝÞßàáæçèéìí", "ðòó÷øùúýþĀāĂăĄąĆćĊċČčĎ", "ďĐđĒēĔĕĖėĘęĚěĞğĠġĢģĦħĨĪ"},
         {}, "251a8c1710b6e277cd4d3bc0fbaa8f83556449b8baa2798edfd706bec1973190"},
        {"Latin Extended-A", 22, {"īĬĭĮįİıĲĳĵĶķĸĹĺĻļĽľĿŀŁł", "ŃńŅņŇňŉŊŋŌōŎŏŐőŒœŔŕŖŗŘř", "ŚśŞşŠšŢţŤťŦŧŪūŬŭŰűŲųŸŹ"},
         {}, "c8bbdf9ac59549b9eb3736bfa452332fc911334747f2d30db38411b488561e61"},
        {"Latin Extended-A and Windows-1252", 22, {"źŻżŽžſ€‚ƒ„…†‡‰‹‘’“”•–—™", "›Ũ", ""}, {},
         "13405dc1a773ad122097a988a7adc1058c253ef91893faa27a77bf4dcd279ff3"},
        {"two lines", 5, {"Salut", "les amis"}, {}, "c737b831892de2c333a74c646da328dbd53216aee6ebfeaeabcffe200d247649"},
        {"three lines, accents", 22, {"Salut", "les amis", "à demain, Ça & là"}, {},
         "4a7a09b6c4a0a9dc6cc6aa2a534da40b490d9209c2a4d9d13b034d72940d3225"},
        {"mnemonics", 16, {"R&D", "a&&b &"}, {}, "b108040dc1fc1f6fafdb4a53dd680068e561f22dc9e52b236effb036a67701ef"},
        {"tabs in centred lines", 24, {"Zut\tA", "a\tb\tc", "\tx"}, {},
         "5d377cd46f4467e0993da446dce5edef9a3ed422e8dde0d96012ee07b02d8dd7"},
        {"lines cut at both ends, red writing", 27,
         {"ABCDEFGHIJKLMNOPQRSTUVW", "WWWWWWWWWWWWWWWWWWWWWWW", "mmmmmmmmmmmmmmmmmmmmmmm"}, sign::fromRgb(255, 0, 0),
         "8fb6eff8a5c1bc6ca849aad0062b1e2e7e2ef1fc3f5a1d0475232a784fa45371"},
        {"line breaks and separators", 20, {"a\r\nb", "x\u2028y", "  espaces  "}, {},
         "cf9a3e06222fd328d6270c417ad044a3c5d62eb5fa33d4a4570134718091d46e"},
    };
    return signs;
}

QByteArray digestOf(const sign::Bitmap& picture)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(picture.pixels.data()),
                                qsizetype(picture.pixels.size() * sizeof(sign::Pixel))));
    return hash.result().toHex();
}

sign::SignState signOf(const LatinSign& s)
{
    sign::SignChoice choice;
    const sign::FaceEntry* face = sign::findFace(s.face);
    choice.layout = face->layout;
    choice.face = sign::readFaceFile(sign::faceFileIn(VESK_SOURCE_DIR "/Faces", s.face));
    for (std::size_t i = 0; i < s.lines.size(); ++i)
        choice.lines[i] = QString::fromUtf8(s.lines[i]).toStdU16String();
    choice.writing = s.writing;
    return sign::signFor(std::move(choice));
}

} // namespace

TEST(LatinUnchanged, SignsInOurFontsHoldTheirEarlierPixels)
{
    for (const LatinSign& s : latinSigns()) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(digestOf(render::renderSign(signOf(s))).toStdString(), s.digest);
    }
}
