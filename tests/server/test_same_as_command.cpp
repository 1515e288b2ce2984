// The server's bytes are the sign command's (and so the window's saves), sign for sign:
// every format, colours, accents, other scripts, emoji, empty lines, the & that
// underlines; and at every scale, each enlarged sign the sign of its own size with each
// pixel a square.
#include "Programs.h"
#include "RawHttp.h"
#include "WebpDecoder.h"
#include "WriterDecoders.h"
#include "sign/BmpReader.h"
#include "sign/Enlarge.h"
#include "sign/ImageWriters.h"
#include "sign/SignOrder.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using writer_decoders::Bytes;

// One row of the table: the address as it goes into the request line, already percent-encoded, and
// the sign command's arguments for the same sign. The loop adds --faces and -o, so a row leaves
// them out.
struct SameSign {
    std::string target;
    std::vector<std::string> command;
};

// The expected bytes are made by the command while the test runs, not read from a stored file. A
// change that alters the command and the server alike therefore passes here; only a difference
// between the two fails.
TEST(SameAsCommand, EverySignHasTheCommandsBytes)
{
    // Server and command must be given the same faces, or the bytes compared below would come from
    // different pictures.
    ServerProcess server({"--faces", sampleFaces(), "--quiet"});
    ASSERT_NE(server.port(), 0) << server.errors();
    // The pairs show how an address spells its lines: "_" is a blank, "__" an underscore, and "~"
    // begins an escape. So "100~p/~h1_~s_2~q/~~__~~" is the three lines "100%", "#1 / 2?" and
    // "~_~". In "//Milieu/" the first empty line counts and the last adds nothing, hence only two
    // --line arguments.
    const SameSign table[] = {
        {"/signe/22/Salut/les_amis.png", {"--face", "22", "--line", "Salut", "--line", "les amis", "--format", "png"}},
        {"/signe/05/Bravo_!.gif?board=FFFF00",
         {"--face", "05", "--line", "Bravo !", "--board", "#FFFF00", "--format", "gif"}},
        {"/signe/1/Un.jpg", {"--face", "01", "--line", "Un", "--format", "jpg"}},
        {"/signe/16/Seize/et_fin.bmp", {"--face", "16", "--line", "Seize", "--line", "et fin", "--format", "bmp"}},
        {"/signe/27/On_y_va_~q/%C3%A0_20_h/c%C3%B4t%C3%A9_gare.png?writing=cc0000&background=%233366CC",
         {"--face", "27", "--line", "On y va ?", "--line", "à 20 h", "--line", "côté gare", "--writing", "#CC0000",
          "--background", "#3366CC", "--format", "png"}},
        {"/signe/20//Milieu/.gif", {"--face", "20", "--line", "", "--line", "Milieu", "--format", "gif"}},
        {"/signe/21/.png", {"--face", "21", "--format", "png"}},
        {"/signe/23/%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82/%E4%BD%A0%E5%A5%BD/%F0%9F%98%80%F0%9F%8E%89.png",
         {"--face", "23", "--line", "Привет", "--line", "你好", "--line", "😀🎉", "--format", "png"}},
        // Letters with marks typed apart, and a line mixing the machine's fonts.
        {"/signe/22/A%CC%8Angstro%CC%88m/%F0%9F%91%8D%F0%9F%8F%BD_%E4%BD%A0%E5%A5%BD_%D0%B4%D1%80%D1%83%D0%B3.gif",
         {"--face", "22", "--line", "A\u030Angstro\u0308m", "--line", "👍🏽 你好 друг", "--format", "gif"}},
        {"/signe/24/&Fichier/R&&D/a&.bmp",
         {"--face", "24", "--line", "&Fichier", "--line", "R&&D", "--line", "a&", "--format", "bmp"}},
        {"/signe/25/100~p/~h1_~s_2~q/~~__~~.jpg?board=000000&writing=FFFFFF",
         {"--face", "25", "--line", "100%", "--line", "#1 / 2?", "--line", "~_~", "--board", "#000000", "--writing",
          "#FFFFFF", "--format", "jpg"}},
        {"/signe/26/Tab%09ulation.gif?background=00ff00",
         {"--face", "26", "--line", "Tab\tulation", "--background", "#00FF00", "--format", "gif"}},
    };
    for (const SameSign& row : table) {
        std::vector<std::string> arguments = row.command;
        // "-o -" sends the file to standard output, which is where made.out takes it from.
        arguments.insert(arguments.end(), {"--faces", sampleFaces(), "-o", "-"});
        const CommandOutput made = runSignCommand(arguments);
        ASSERT_EQ(made.exitCode, 0) << row.target;
        ASSERT_FALSE(made.out.empty());
        const std::optional<HttpReply> served = fetch(server.port(), row.target);
        ASSERT_TRUE(served) << row.target;
        EXPECT_EQ(served->status, 200) << row.target << ": " << served->body;
        // Compared inside EXPECT_TRUE so that a failure prints the two sizes, not the binary
        // contents of both files.
        EXPECT_TRUE(served->body == made.out) << row.target << ": " << served->body.size() << " bytes served, "
                                              << made.out.size() << " made";
        // From the cache, the same bytes again.
        const std::optional<HttpReply> again = fetch(server.port(), row.target);
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->body == made.out) << row.target;
    }
}

// What a file of each format shows, read back by the format's own library.
sign::Bitmap shown(sign::ExportFormat format, const Bytes& bytes)
{
    using namespace writer_decoders;
    switch (format) {
    case sign::ExportFormat::Gif: return decodeGif(bytes).picture;
    case sign::ExportFormat::Png: return decodePng(bytes);
    case sign::ExportFormat::Jpg: return decodeJpeg(bytes).picture;
    case sign::ExportFormat::Bmp: {
        // Only the size and the pixels are carried over into a fresh bitmap, so that anything else
        // the BMP reader sets on its result stays out of the comparisons with ==.
        const sign::Bitmap read = sign::decodeBmp(bytes);
        sign::Bitmap plain(read.width, read.height);
        plain.pixels = read.pixels;
        return plain;
    }
    case sign::ExportFormat::Webp: return decodeWebp(bytes).picture;
    }
    // Reached only by a value outside the cases above; the empty bitmap then fails the size checks
    // of the caller.
    return {};
}

// Copies by iterators, so a zero byte inside the file does not cut it short.
Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Scale 1 has to come first in the inner loop: its file is kept as the reference against which the
// larger scales of the same sign and format are measured.
TEST(SameAsCommand, EveryFormatAtEveryScaleHasTheCommandsBytesAndEachPixelASquare)
{
    ServerProcess server({"--faces", sampleFaces(), "--quiet"});
    ASSERT_NE(server.port(), 0) << server.errors();
    // The path without its extension, and the query.
    const struct {
        std::string path, query;
        std::vector<std::string> command;
    } signs[] = {
        {"/signe/22/Salut/les_amis", "", {"--face", "22", "--line", "Salut", "--line", "les amis"}},
        // Many colours, so that the GIF's palette is a reduction, and a coloured board.
        {"/signe/23/%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82/%F0%9F%98%80%F0%9F%8E%89", "board=FFFF00",
         {"--face", "23", "--line", "Привет", "--line", "😀🎉", "--board", "#FFFF00"}},
    };
    for (const auto& s : signs)
        for (const sign::ExportFormat format : sign::AllFormats) {
            const std::string extension = sign::extensionOf(format);
            // The reference file and the set of tags start afresh for each sign and format, since
            // both are compared only across scales.
            Bytes one;
            std::set<std::string> tags;
            for (int scale = 1; scale <= sign::MaxScale; ++scale) {
                // Scale 1 is asked for by leaving the parameter out, while the command is given
                // "--scale 1", so the address's default is tested too. At scale 2 the first sign's
                // query is "scale=2" and the second's "board=FFFF00&scale=2".
                std::string query = s.query;
                if (scale > 1)
                    query += (query.empty() ? "scale=" : "&scale=") + std::to_string(scale);
                const std::string target = s.path + "." + extension + (query.empty() ? "" : "?" + query);
                SCOPED_TRACE(target);
                std::vector<std::string> arguments = s.command;
                arguments.insert(arguments.end(), {"--format", extension, "--scale", std::to_string(scale), "--faces",
                                                   sampleFaces(), "-o", "-"});
                const CommandOutput made = runSignCommand(arguments);
                ASSERT_EQ(made.exitCode, 0);
                const std::optional<HttpReply> served = fetch(server.port(), target);
                ASSERT_TRUE(served);
                ASSERT_EQ(served->status, 200) << served->body;
                ASSERT_TRUE(served->body == made.out)
                    << served->body.size() << " bytes served, " << made.out.size() << " made";
                // Tagged and named as every sign is; each scale its own tag.
                EXPECT_EQ(served->header("content-disposition"),
                          std::string("inline; filename=\"") + sign::exportFileName(format) + "\"");
                tags.insert(served->header("etag"));
                if (format == sign::ExportFormat::Webp)
                    EXPECT_EQ(served->header("content-type"), "image/webp");
                const Bytes file = bytesOf(made.out);
                // Nothing to enlarge yet: the file is only kept for the scales that follow.
                if (scale == 1) {
                    one = file;
                    continue;
                }
                const sign::Bitmap big = shown(format, file);
                // Both signs measure 132 by 122 at scale 1, so at scale 2 the file must show 264
                // by 244.
                ASSERT_EQ(big.width, 132 * scale);
                ASSERT_EQ(big.height, 122 * scale);
                if (format == sign::ExportFormat::Jpg) {
                    // Lossy: what it shows is what the enlarged sign of scale 1, its
                    // pixels read from the lossless PNG, shows once written as a JPEG.
                    const Bytes png =
                        bytesOf(fetch(server.port(), s.path + ".png" + (s.query.empty() ? "" : "?" + s.query))->body);
                    // Enlarging the decoded JPEG of scale 1 would enlarge its compression errors
                    // as well, and those differ from the errors of a JPEG written from the large
                    // picture. The lossless pixels go through the same steps as the served file
                    // instead: enlarge, encode, decode.
                    const sign::Bitmap pixels = writer_decoders::decodePng(png);
                    EXPECT_EQ(big, shown(format, sign::encodeJpeg(sign::enlarge(pixels, scale))));
                } else {
                    // The reference is the file of the same format, not the PNG. For a GIF it
                    // already has its reduced palette, so the enlarged GIF must show exactly the
                    // colours that scale 1 was reduced to.
                    EXPECT_EQ(big, sign::enlarge(shown(format, one), scale));
                }
            }
            // A set keeps equal tags once, so two scales sharing a tag would leave it smaller than
            // the number of scales.
            EXPECT_EQ(tags.size(), std::size_t(sign::MaxScale));
        }
}

} // namespace
