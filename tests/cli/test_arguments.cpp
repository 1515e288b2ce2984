// The command line read into a sign, and every usage error refused with its reason
// before anything is made.
#include "cli/Arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using cli::Arguments;

namespace {

// Takes the list by value so that the tests can pass braces directly. What cannot be parsed comes
// out as a cli::Failure.
Arguments parse(std::vector<std::string> args) { return cli::parseArguments(args); }

TEST(Arguments, OneSignTakesTheFaceLinesColoursAndTheFormatOfTheExtension)
{
    // Mixes the two ways of giving a value, `--line Salut` and `--line=les amis`, with hexadecimal
    // digits in both cases and an extension in capitals. Repeated --line options fill the lines in
    // the order given.
    const Arguments a = parse({"--face", "5", "--line", "Salut", "--line=les amis", "--writing", "#ff0000",
                               "--board=#00FF00", "--background", "#0000fF", "-o", "Sortie.JPEG", "--faces",
                               "mes/faces"});
    ASSERT_EQ(a.mode, Arguments::Mode::Single);
    EXPECT_EQ(a.sign.face, 5);
    // Three places exist whatever the face; the line not given stays empty.
    EXPECT_EQ(a.sign.lines, (std::array<std::u16string, 3>{u"Salut", u"les amis", u""}));
    EXPECT_EQ(a.sign.writing, sign::fromRgb(255, 0, 0));
    EXPECT_EQ(a.sign.board, sign::fromRgb(0, 255, 0));
    EXPECT_EQ(a.sign.background, sign::fromRgb(0, 0, 255));
    // No --format is given here, so .JPEG alone decides, whatever its case.
    EXPECT_EQ(a.sign.format, sign::ExportFormat::Jpg);
    // Reading the format from the extension must not change the name: its capitals stay.
    EXPECT_EQ(a.sign.output, "Sortie.JPEG");
    EXPECT_EQ(a.facesDir, "mes/faces");

    // Unset colours stay the reset's; --format wins over the extension; a line may
    // start with a dash and may be empty.
    const Arguments b = parse({"--face", "22", "--line", "-- fin --", "--line", "", "--line", "trois", "--format",
                               "gif", "-o", "x.png"});
    // Face 22 has a board of three lines, so three --line options are within its limit; face 05
    // would refuse the third.
    EXPECT_EQ(b.sign.face, 22);
    EXPECT_EQ(b.sign.lines.size(), 3u);
    // What follows --line is taken as its value even when it looks like an option.
    EXPECT_EQ(b.sign.lines[0], u"-- fin --");
    EXPECT_FALSE(b.sign.writing || b.sign.board || b.sign.background);
    EXPECT_EQ(b.sign.format, sign::ExportFormat::Gif);

    // A face may be written with a leading zero, and a format name in capitals. With `-` as the
    // output there is no extension to read, so --format is needed.
    const Arguments c = parse({"--face", "01", "--format", "BMP", "-o", "-"});
    EXPECT_EQ(c.sign.output, "-");
    EXPECT_EQ(c.sign.format, sign::ExportFormat::Bmp);
    EXPECT_EQ(c.sign.lines, (std::array<std::u16string, 3>{}));
    // Without --scale the sign keeps its own size.
    EXPECT_EQ(c.sign.scale, 1);

    // WebP by its name or its extension, and an enlargement.
    const Arguments d = parse({"--face", "01", "--scale", "3", "-o", "grand.WebP"});
    EXPECT_EQ(d.sign.format, sign::ExportFormat::Webp);
    EXPECT_EQ(d.sign.scale, 3);
    // Scale 4 is the largest accepted; the table of errors below refuses 5.
    EXPECT_EQ(parse({"--face", "01", "--format", "webp", "--scale=4", "-o", "-"}).sign.format,
              sign::ExportFormat::Webp);
}

TEST(Arguments, TwentyThreeCharactersAreCountedAsTheEditBoxCountsThem)
{
    // 23 UTF-16 units fit, whatever their UTF-8 length; one more does not.
    const std::string accents = "ééééééééééééééééééééééé";
    // Each é takes two bytes in UTF-8 but one UTF-16 unit: 46 bytes, 23 units. A limit counted in
    // bytes would refuse this line.
    EXPECT_EQ(parse({"--face", "1", "--line", accents, "-o", "a.png"}).sign.lines[0].size(), 23u);
    EXPECT_THROW(parse({"--face", "1", "--line", accents + "e", "-o", "a.png"}), cli::Failure);
    // A character beyond the 16-bit plane takes two units, as in the box, and the
    // message says so.
    EXPECT_THROW(parse({"--face", "1", "--line", std::string(22, 'a') + "\xF0\x9F\x98\x80", "-o", "a.png"}),
                 cli::Failure);
    // Each of these characters is four bytes in UTF-8 and two units in UTF-16, so 23 of them make
    // the 46 units named in the message. The line refused just above has 22 + 2 = 24.
    std::string emoji;
    for (int i = 0; i < 23; ++i)
        emoji += "\xF0\x9F\x98\x80";
    // Caught by hand, because EXPECT_THROW would not give access to the message.
    try {
        parse({"--face", "1", "--line", emoji, "-o", "a.png"});
        // Reached only when parse returns normally, which means the line was wrongly accepted.
        ADD_FAILURE() << "23 emoji accepted";
    } catch (const cli::Failure& failure) {
        // Compares the whole message, while the table below looks only for a fragment.
        EXPECT_STREQ(failure.what(),
                     "la ligne 1 compte 46 unités : 23 au plus, comme dans la fenêtre, où un émoji compte pour deux");
    }
    // A line may hold a tab, as the box takes one from a paste.
    EXPECT_EQ(parse({"--face", "1", "--line", "a\tb", "-o", "a.png"}).sign.lines[0], u"a\tb");
}

TEST(Arguments, UsageErrorsNameTheirReason)
{
    // Each case pairs a command line with a fragment its message must contain. Some pairs mark a
    // border: face `005` is refused though `01` is accepted above, and `dossier.png/sans` has no
    // format because a dot in a folder's name is not an extension. A line too long in plain
    // letters is counted in « caractères », one with emoji in « unités ». Control characters must
    // come back written out, as in \x1B, and not raw.
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{}, "il manque --face"},
        {{"--face", "5"}, "il manque -o"},
        {{"--face", "17", "-o", "a.png"}, "le visage « 17 » n'existe pas"},
        {{"--face", "0", "-o", "a.png"}, "n'existe pas"},
        {{"--face", "28", "-o", "a.png"}, "n'existe pas"},
        {{"--face", "005", "-o", "a.png"}, "n'existe pas"},
        {{"--face", "cinq", "-o", "a.png"}, "n'existe pas"},
        {{"--face", "5", "--line", "a", "--line", "b", "--line", "c", "-o", "a.png"},
         "le visage 05 porte une pancarte de 2 lignes, pas de 3"},
        {{"--face", "22", "--line", "1", "--line", "2", "--line", "3", "--line", "4", "-o", "a.png"},
         "pancarte de 3 lignes, pas de 4"},
        {{"--face", "5", "--line", "ABCDEFGHIJKLMNOPQRSTUVWX", "-o", "a.png"},
         "la ligne 1 a 24 caractères : 23 au plus"},
        {{"--face", "5", "--line", "a\nb", "-o", "a.png"}, "caractère de contrôle (\\x0A)"},
        {{"--face", "5", "--line", "caf\xE9", "-o", "a.png"}, "la ligne 1 n'est pas écrite en UTF-8"},
        {{"--face", "5", "--writing", "red", "-o", "a.png"},
         "la couleur de l'écriture « red » n'est pas de la forme #RRGGBB"},
        {{"--face", "5", "--board", "#12345", "-o", "a.png"}, "la couleur du fond de la pancarte"},
        {{"--face", "5", "--background", "#12345G", "-o", "a.png"}, "la couleur du fond de l'image"},
        {{"--face", "5", "-o", "a.tiff"}, "l'extension de « a.tiff » ne dit pas le format"},
        {{"--face", "5", "-o", "dossier.png/sans"}, "ne dit pas le format"},
        {{"--face", "5", "-o", "-"}, "avec -o - il faut --format"},
        {{"--face", "5", "--format", "tiff", "-o", "a.png"}, "le format « tiff » n'existe pas : gif, png, jpg, bmp ou webp"},
        {{"--face", "5", "--scale", "5", "-o", "a.png"}, "Agrandissement non valide : « 5 » (de 1 à 4)"},
        {{"--face", "5", "--scale", "x2", "-o", "a.png"}, "Agrandissement non valide : « x2 » (de 1 à 4)"},
        {{"--face", "5", "-o"}, "l'option -o attend une valeur"},
        {{"--face", "5", "-o", "a.png", "--couleur", "#000000"}, "option inconnue « --couleur »"},
        {{"--face", "5", "-o", "a.png", "b.png"}, "argument en trop « b.png »"},
        {{"--batch", "lot.csv", "--face", "5"}, "--batch ne se combine pas avec --face"},
        {{"--batch", "lot.csv", "--line", "a"}, "--batch ne se combine pas avec --line"},
        {{"--batch", "lot.csv", "-o", "a.png"}, "--batch ne se combine pas avec -o"},
        {{"--batch", "lot.csv", "--format", "tif"}, "le format « tif » n'existe pas"},
        {{"--batch", "lot.csv", "--faces", ""}, "--faces attend un dossier"},
        {{"--batch", ""}, "--batch attend un fichier"},
        {{"--batch", "lot.csv", "--out-dir", ""}, "--out-dir attend un dossier"},
        {{"--face", "5", "-o", "a.png", "--out-dir", "d"}, "--out-dir ne sert qu'avec --batch"},
        {{"--face", "5", "-o", "a.png", "--allow-any-path"}, "--allow-any-path ne sert qu'avec --batch"},
        {{"--allow-any-path=oui", "--batch", "lot.csv"}, "l'option --allow-any-path ne prend pas de valeur"},
        // A name is used as it was checked: no control character reaches a file or a message.
        {{"--face", "5", "-o", "a.png\x1B[2J"}, "la valeur de -o contient un caractère de contrôle (\\x1B)"},
        {{"--batch", "lot\n.csv"}, "la valeur de --batch contient un caractère de contrôle (\\x0A)"},
        {{"--batch", "lot.csv", "--faces", "F\x07"}, "la valeur de --faces contient un caractère de contrôle (\\x07)"},
        {{"--batch", "lot.csv", "--out-dir", "d\xC2\x85"}, "la valeur de --out-dir contient un caractère de contrôle"},
        {{"--face", "5\x1B", "-o", "a.png"}, "la valeur de --face contient un caractère de contrôle (\\x1B)"},
        {{"--face", "5", "--line", "a\x1B[31m", "-o", "a.png"}, "la valeur de --line contient un caractère de contrôle"},
        {{"--face", "5", "-o", "a.png", "--\x1B[2J"}, "option inconnue « --\\x1B[2J »"},
    };
    for (const auto& c : cases) {
        // The arguments are joined only to name the failing case, since one loop runs them all.
        std::string joined;
        for (const std::string& a : c.args)
            joined += a + " ";
        try {
            parse(c.args);
            ADD_FAILURE() << "accepted: " << joined;
        } catch (const cli::Failure& failure) {
            // A fragment is enough, so the rest of a message may change without touching the
            // table; the full text is printed on failure.
            EXPECT_NE(std::string(failure.what()).find(c.reason), std::string::npos)
                << joined << "\n  said: " << failure.what() << "\n  expected: " << c.reason;
        }
    }
}

TEST(Arguments, HelpAndVersionWinOverEverythingElse)
{
    // A face without -o is an error in the table above, so this passes only if --help is honoured
    // before the sign is checked. The same holds for --version below, which stands first where
    // --help stands last.
    EXPECT_EQ(parse({"--face", "99", "--help"}).mode, Arguments::Mode::Help);
    // An empty command line is refused for want of --face; -h alone must not be.
    EXPECT_EQ(parse({"-h"}).mode, Arguments::Mode::Help);
    EXPECT_EQ(parse({"--version", "--face", "99"}).mode, Arguments::Mode::Version);
}

TEST(Arguments, ABatchTakesItsFileFormatFoldersAndWhetherItsOutputsMayGoAnywhere)
{
    // A batch needs neither --face nor -o: those come from its rows, and the table above refuses
    // them beside --batch.
    const Arguments batch = parse({"--batch", "lot.csv", "--format", "png", "--faces", "F", "--scale", "2"});
    EXPECT_EQ(batch.mode, Arguments::Mode::Batch);
    EXPECT_EQ(batch.batch.file, "lot.csv");
    EXPECT_EQ(batch.batch.rules.format, sign::ExportFormat::Png);
    EXPECT_FALSE(batch.batch.rules.anyPath);
    // An empty outDir stands for no --out-dir; giving the option an empty value is an error in the
    // table above.
    EXPECT_EQ(batch.batch.outDir, "");
    EXPECT_EQ(batch.facesDir, "F");
    // In a batch the scale is kept as text, while a single sign holds it as a number.
    EXPECT_EQ(batch.batch.rules.scale, "2");

    // Options may come before --batch, and `-` stands for standard input.
    const Arguments stdinBatch = parse({"--allow-any-path", "--batch", "-", "--out-dir=pancartes"});
    EXPECT_EQ(stdinBatch.batch.file, "-");
    EXPECT_TRUE(stdinBatch.batch.rules.anyPath);
    EXPECT_EQ(stdinBatch.batch.outDir, "pancartes");
    // Without --format the rule stays unset and does not fall back to one of the formats.
    EXPECT_FALSE(stdinBatch.batch.rules.format);
}

} // namespace
