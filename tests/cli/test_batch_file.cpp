// Batch files: CSV as spreadsheets and scripts write it, read as it comes and within
// limits, the header mapped by name, and each row either a sign or the reason it
// cannot be one; and the text of a file as messages show it.
#include "cli/Batch.h"
#include "cli/CsvReader.h"
#include "cli/ShownText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

// What a whole read leaves behind: the records of every piece in order, and what the reader
// reports at the end. The reader itself is local to readCsv, so its findings are copied out here.
struct ReadCsv {
    std::vector<cli::CsvRecord> records;
    char separator = 0;
    // Empty when each quote was closed; otherwise the line on which the open one began, not the
    // line where the text ran out.
    std::optional<cli::CsvLine> unterminatedQuoteLine;
};

// The text given to the reader in pieces of `piece` bytes (0: whole).
ReadCsv readCsv(std::string_view text, std::size_t piece = 0, cli::CsvLimits limits = {})
{
    cli::CsvReader reader(limits);
    ReadCsv out;
    // Empties the reader after each piece, so records completed by different pieces end up in one
    // list, in the order of the text.
    const auto take = [&] {
        for (cli::CsvRecord& record : reader.takeRecords())
            out.records.push_back(std::move(record));
    };
    // With piece 0 the step is the whole text, so the loop runs once. An empty text never enters
    // it, which keeps a step of zero from looping forever. Twelve bytes in pieces of 5 start at 0,
    // 5 and 10, and substr shortens the last to 2.
    for (std::size_t at = 0; at < text.size(); at += piece == 0 ? text.size() : piece) {
        reader.read(text.substr(at, piece == 0 ? text.size() : piece));
        take();
    }
    // Only finish() tells the reader that no more text is coming. A last record without a line
    // end, such as "fin" below, can be known complete only then, hence the second take().
    reader.finish();
    take();
    out.separator = reader.separator();
    out.unterminatedQuoteLine = reader.unterminatedQuoteLine();
    return out;
}

// Keeps the fields and drops the line numbers, so that a test can compare a whole file with one
// nested list.
std::vector<Fields> fieldsOf(const ReadCsv& csv)
{
    std::vector<Fields> out;
    for (const cli::CsvRecord& r : csv.records)
        out.push_back(r.fields);
    return out;
}

std::vector<int> linesOf(const ReadCsv& csv)
{
    std::vector<int> out;
    for (const cli::CsvRecord& r : csv.records)
        out.push_back(r.line);
    return out;
}

// A batch file's text as the command reads it, in small pieces.
std::vector<cli::BatchRow> readBatch(const std::string& text, const cli::BatchRules& rules = {},
                                     const cli::CsvLimits& limits = cli::BatchLimits)
{
    // The position lives outside the lambda and is captured by reference, because it must carry
    // over from one call to the next.
    std::size_t at = 0;
    return cli::readBatch(
        [&](char* buffer, std::size_t size) {
            // At most 7 bytes a call, whatever room the buffer has, so names, quotes and CRLFs get
            // cut: "face,output\n" arrives as "face,ou" and then "tput\n" with the start of the
            // next row. Once everything is given, text.size() - at is 0 and the returned 0 marks
            // the end. The cast gives the three values the one type std::min needs.
            const std::size_t n = std::min({size, text.size() - at, std::size_t(7)});
            std::memcpy(buffer, text.data() + at, n);
            at += n;
            return n;
        },
        rules, limits);
}

TEST(CsvReader, QuotesSeparatorsAndLineEndsInPiecesOfAnySize)
{
    const std::string text = "\xEF\xBB\xBF"
                             "a,b,c\r\n"
                             "\"x, y\",\"il dit \"\"oui\"\"\",\r\n"
                             "\r\n"
                             "\"deux\nlignes\",,\"\"\n"
                             "fin";
    // A quote doubled across two pieces, a CRLF cut in two, the byte order mark cut up.
    for (const std::size_t piece : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(5)}) {
        SCOPED_TRACE(piece);
        const ReadCsv csv = readCsv(text, piece);
        // The mark must not stick to the first "a". The comma that ends the second record opens an
        // empty third field, and in the third record a bare empty field and a quoted one read the
        // same.
        EXPECT_EQ(fieldsOf(csv), (std::vector<Fields>{{"a", "b", "c"},
                                                      {"x, y", "il dit \"oui\"", ""},
                                                      {"deux\nlignes", "", ""},
                                                      {"fin"}}));
        // Each record knows the line it starts on, past the blank line and the quoted break.
        EXPECT_EQ(linesOf(csv), (std::vector<int>{1, 2, 4, 6}));
        EXPECT_FALSE(csv.unterminatedQuoteLine);
    }
}

TEST(CsvReader, AnUnclosedQuoteIsReportedWhereItOpens)
{
    const ReadCsv csv = readCsv("a,b\n1,2\n3,\"jamais\nfermé\n4,5\n");
    EXPECT_EQ(fieldsOf(csv), (std::vector<Fields>{{"a", "b"}, {"1", "2"}}));
    EXPECT_EQ(csv.unterminatedQuoteLine, 3);
}

TEST(CsvReader, TheHeaderTellsTheSeparator)
{
    // The semicolons of the second line carry no weight: the header has already settled on the
    // comma.
    EXPECT_EQ(readCsv("face,line1,output\n05;a;b").separator, ',');
    // Pieces of 3 bytes deliver the mark alone and then cut the header, so the choice has to wait
    // for more than the first piece.
    EXPECT_EQ(readCsv("\xEF\xBB\xBF" "face;line1;output\r\n05,a,b", 3).separator, ';');
    // A header of one column has nothing to tell a separator by, and an empty text has no header:
    // both give the comma.
    EXPECT_EQ(readCsv("face\n").separator, ',');
    EXPECT_EQ(readCsv("").separator, ',');
}

// Blank lines before the header are skipped as any others: the header, not the first
// line, tells the separator, and the lines are counted from the top of the text.
TEST(CsvReader, BlankLinesBeforeTheHeaderAreSkipped)
{
    // The rows hold the other separator where it matters: "05;a,b.png" under a semicolon header
    // must stay two fields, with the comma inside the second.
    const struct {
        const char* what;
        std::string text;
        char separator;
        std::vector<Fields> fields;
        std::vector<int> lines;
    } cases[] = {
        {"a blank line", "\nface;output\n05;a.png\n", ';', {{"face", "output"}, {"05", "a.png"}}, {2, 3}},
        {"a CRLF", "\r\nface;output\r\n05;a.png\r\n", ';', {{"face", "output"}, {"05", "a.png"}}, {2, 3}},
        {"a byte order mark, then blank lines", "\xEF\xBB\xBF\n\r\n\nface;output\n05;a,b.png\n", ';',
         {{"face", "output"}, {"05", "a,b.png"}}, {4, 5}},
        {"commas", "\n\nface,output\n05,a;b.png\n", ',', {{"face", "output"}, {"05", "a;b.png"}}, {3, 4}},
        {"blank lines alone", "\n\r\n\n", ',', {}, {}},
    };
    // One byte at a time separates the CR from its LF, which must still count as one line end;
    // three bytes at a time deliver the byte order mark as a piece of its own.
    for (const auto& c : cases)
        for (const std::size_t piece : {std::size_t(0), std::size_t(1), std::size_t(3)}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            const ReadCsv csv = readCsv(c.text, piece);
            EXPECT_EQ(csv.separator, c.separator);
            EXPECT_EQ(fieldsOf(csv), c.fields);
            EXPECT_EQ(linesOf(csv), c.lines);
        }
}

TEST(CsvReader, ARecordOrARecordCountBeyondTheLimitsIsRefusedWhereItStarts)
{
    // Ten bytes a record and three records, the header being one of them. The next check sits
    // exactly on the first limit: ten digits, then nine digits and a CR, which counts because it
    // comes before the line feed.
    const cli::CsvLimits limits{10, 3};
    // Ten bytes a record before its line feed; quoted breaks count.
    EXPECT_NO_THROW(readCsv("0123456789\n012345678\r\n", 0, limits));
    // Three records and a ten-byte one are both at the limit, not beyond it, even when the bytes
    // come singly.
    EXPECT_EQ(readCsv("a\n0123456789\nb\n", 1, limits).records.size(), 3u);
    const struct {
        const char* what;
        std::string text;
        cli::CsvLimitError::Kind kind;
        int line;
        bool quoteOpen;
    } cases[] = {
        {"a long first line", std::string(5000, 'x'), cli::CsvLimitError::Kind::RecordTooLong, 1, false},
        {"a long later line", "a\n\nb\n0123456789A\n", cli::CsvLimitError::Kind::RecordTooLong, 4, false},
        {"a quote that never closes", "a\n\"b\n\n\n\n\n\n\n\n\n\n\n", cli::CsvLimitError::Kind::RecordTooLong, 2, true},
        {"a fourth record", "a\nb\n\nc\nd\n", cli::CsvLimitError::Kind::TooManyRecords, 5, false},
    };
    for (const auto& c : cases)
        for (const std::size_t piece : {std::size_t(0), std::size_t(1), std::size_t(4)}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            try {
                readCsv(c.text, piece, limits);
                // Reached only if nothing was thrown: without it, a reader that ignored its limits
                // would pass the test.
                ADD_FAILURE() << "accepted";
            } catch (const cli::CsvLimitError& e) {
                EXPECT_EQ(e.kind, c.kind);
                EXPECT_EQ(e.line, c.line);
                EXPECT_EQ(e.quoteOpen, c.quoteOpen);
            }
        }
}

TEST(BatchFile, RowsBecomeSignsOrTheirReason)
{
    const std::string text = "Output ; FACE;line1;line2;line3;writing;board;background\n"
                             "a.gif;05;Salut;\"les; amis\";;#FF0000;;\n"
                             "sous/b.bmp; 22 ;un;;tr\tois;; #00ff00 ;#0000FF\n"
                             "c.png;17;;;;;;\n"
                             "d.png;05;un;deux;trois;;;\n"
                             "e.png;05;ABCDEFGHIJKLMNOPQRSTUVWX;;;;;\n"
                             "f.png;05;;;;rouge;;\n"
                             "g.tif;05;;;;;;\n"
                             ";05;;;;;;\n"
                             "h.png;;;;;;;\n"
                             "i.png;05;;;;;;;\n"
                             "-;05;;;;;;\n"
                             "j.png;20\n";
    const std::vector<cli::BatchRow> rows = readBatch(text);
    // Fatal, because the indexes below go up to 11 and would run past a shorter list.
    ASSERT_EQ(rows.size(), 12u);

    // A row holds a request or a problem. The request must be known to be there before it is
    // dereferenced, and the problem says why if it is not.
    ASSERT_TRUE(rows[0].request) << rows[0].problem;
    EXPECT_EQ(rows[0].line, 2);
    EXPECT_EQ(rows[0].request->face, 5);
    EXPECT_EQ(rows[0].request->lines, (std::array<std::u16string, 3>{u"Salut", u"les; amis", u""}));
    EXPECT_EQ(rows[0].request->writing, sign::fromRgb(255, 0, 0));
    // An empty colour field leaves the value unset, which is not the same as choosing a colour.
    EXPECT_FALSE(rows[0].request->board);
    EXPECT_EQ(rows[0].request->format, sign::ExportFormat::Gif);
    EXPECT_EQ(rows[0].request->output, "a.gif");

    // Blanks around numbers and colours are layout; a line under an empty one stays
    // in its place; a line may hold a tab, as the window's box takes one.
    ASSERT_TRUE(rows[1].request) << rows[1].problem;
    EXPECT_EQ(rows[1].request->face, 22);
    EXPECT_EQ(rows[1].request->lines, (std::array<std::u16string, 3>{u"un", u"", u"tr\tois"}));
    // Lower-case hex digits are read as upper-case ones are.
    EXPECT_EQ(rows[1].request->board, sign::fromRgb(0, 255, 0));
    EXPECT_EQ(rows[1].request->background, sign::fromRgb(0, 0, 255));
    EXPECT_EQ(rows[1].request->format, sign::ExportFormat::Bmp);
    EXPECT_EQ(rows[1].request->output, "sous/b.bmp");

    const struct {
        int line;
        const char* reason;
    } failures[] = {
        {4, "le visage « 17 » n'existe pas"},
        {5, "pancarte de 2 lignes, pas de 3"},
        {6, "la ligne 1 a 24 caractères"},
        {7, "la couleur de l'écriture « rouge »"},
        {8, "l'extension de « g.tif » ne dit pas le format"},
        {9, "il manque le fichier à écrire"},
        {10, "il manque le numéro du visage"},
        {11, "9 champs pour 8 colonnes"},
        {12, "un lot n'écrit pas sur la sortie standard"},
    };
    for (std::size_t i = 0; i < std::size(failures); ++i) {
        const cli::BatchRow& row = rows[i + 2];
        EXPECT_EQ(row.line, failures[i].line);
        EXPECT_FALSE(row.request) << "line " << row.line;
        EXPECT_NE(row.problem.find(failures[i].reason), std::string::npos)
            << "line " << row.line << ": " << row.problem;
    }
    // A short record leaves its last columns empty.
    ASSERT_TRUE(rows[11].request) << rows[11].problem;
    // "j.png;20" gives two fields for eight columns. Too few is accepted where too many is
    // refused.
    EXPECT_EQ(rows[11].request->face, 20);
    EXPECT_EQ(rows[11].request->lines, (std::array<std::u16string, 3>{}));
    EXPECT_EQ(rows[11].request->output, "j.png");
}

// Rows of a file from someone else: each refused with its own reason, the others made.
TEST(BatchFile, HostileRowsAreRefusedOneByOne)
{
    const std::string header = "face,line1,line2,line3,writing,board,background,output\n";
    // The row is a std::string because the first one holds a NUL: the length 25 counts it, where a
    // plain literal would stop at "victim.txt". The long name is 4092 bytes and ".png", one over
    // 4095. "sous/..x.png" passes since ".." counts only as a whole part of a path.
    const struct {
        std::string row;
        bool anyPath;
        const char* reason; // nullptr: accepted
    } cases[] = {
        {std::string("05,a,,,,,,victim.txt\0.png", 25), false,
         "la colonne « output » contient un caractère de contrôle (\\x00)"},
        {"05,a,,,\x1B]0;titre\x07,,,e.png", false, "la colonne « writing » contient un caractère de contrôle (\\x1B)"},
        {"\x1B[2J,a,,,,,,e.png", false, "la colonne « face » contient un caractère de contrôle (\\x1B)"},
        {"05,a\x7F,,,,,,e.png", false, "la colonne « line1 » contient un caractère de contrôle (\\x7F)"},
        {"05,\xC2\x9B" "31m,,,,,,e.png", false, "la colonne « line1 » contient un caractère de contrôle (\\xC2\\x9B)"},
        {"05,a,,,,,,sous/\re.png", false, "la colonne « output » contient un caractère de contrôle (\\x0D)"},
        {"05,a,,,,,,caf\xE9.png", false, "le nom du fichier à écrire « caf\\xE9.png » n'est pas écrit en UTF-8"},
        {"05,a,,,,,," + std::string(4092, 'x') + ".png", false, "le nom du fichier à écrire a 4096 octets : 4095 au plus"},
        {"05,a,,,,,,../x.png", false, "le fichier à écrire « ../x.png » remonte d'un dossier (..)"},
        {"05,a,,,,,,sous/../../x.png", false, "remonte d'un dossier (..)"},
        {"05,a,,,,,,/tmp/x.png", false, "le fichier à écrire « /tmp/x.png » est un chemin absolu"},
        {"05,a,,,,,,/dev/full.png", false, "est un chemin absolu"},
        {"05,a,,,,,,../x.png", true, nullptr},
        {"05,a,,,,,,/tmp/x.png", true, nullptr},
        {"05,a,,,,,,sous/..x.png", false, nullptr},
    };
    for (const auto& c : cases) {
        // Shown escaped, so that a failing test does not send the row's control characters to the
        // terminal.
        SCOPED_TRACE(cli::shown(c.row));
        cli::BatchRules rules;
        rules.anyPath = c.anyPath;
        // Each row is a batch of its own, so the outputs that several cases share do not clash as
        // duplicates.
        const std::vector<cli::BatchRow> rows = readBatch(header + c.row + "\n", rules);
        ASSERT_EQ(rows.size(), 1u);
        // Must leave before the search below, which cannot take a null reason.
        if (!c.reason) {
            EXPECT_TRUE(rows[0].request) << rows[0].problem;
            continue;
        }
        EXPECT_FALSE(rows[0].request);
        EXPECT_NE(rows[0].problem.find(c.reason), std::string::npos) << rows[0].problem;
        // The message may spell the escape character as text, but must not contain the byte
        // itself.
        EXPECT_EQ(rows[0].problem.find('\x1B'), std::string::npos);
    }
}

TEST(BatchFile, TheSecondRowNamingAnOutputIsRefusedWithTheFirstOnesLine)
{
    const std::vector<cli::BatchRow> rows = readBatch("face,output\n"
                                                      "05,d.png\n"
                                                      "06,./d.png\n"
                                                      "07,sous//d.png\n"
                                                      "17,e.png\n"
                                                      "08,e.png\n"
                                                      "09,sous/./d.png\n"
                                                      "10,f.png/\n"
                                                      "11,f.png\n");
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_TRUE(rows[0].request);
    // "./d.png" and "d.png" are compared as one path, yet the message quotes the row's own
    // spelling.
    EXPECT_EQ(rows[1].problem, "le fichier à écrire « ./d.png » est déjà celui de la ligne 2");
    EXPECT_TRUE(rows[2].request) << rows[2].problem;
    // A row refused for another reason names nothing, whether it is refused before its
    // output is read (a face that does not exist) or after (an output that names no
    // format, but the same file as a later row's).
    EXPECT_FALSE(rows[3].request);
    EXPECT_TRUE(rows[4].request) << rows[4].problem;
    EXPECT_EQ(rows[5].problem, "le fichier à écrire « sous/./d.png » est déjà celui de la ligne 4");
    EXPECT_NE(rows[6].problem.find("ne dit pas le format"), std::string::npos) << rows[6].problem;
    EXPECT_TRUE(rows[7].request) << rows[7].problem;
}

// A spreadsheet's file that begins with a blank line is read as any other.
TEST(BatchFile, ASemicolonBatchMayBeginWithBlankLines)
{
    // Taken as std::string, so that the + below joins texts.
    for (const std::string blank : {"\n", "\r\n", "\xEF\xBB\xBF\r\n\r\n"}) {
        SCOPED_TRACE(cli::shown(blank));
        const std::vector<cli::BatchRow> rows = readBatch(blank + "face;line1;output\r\n22;\"a;b\";semi.png\r\n");
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_TRUE(rows[0].request) << rows[0].problem;
        EXPECT_EQ(rows[0].request->lines, (std::array<std::u16string, 3>{u"a;b", u"", u""}));
        EXPECT_EQ(rows[0].request->output, "semi.png");
        EXPECT_EQ(rows[0].line, blank.size() > 4 ? 4 : 3);
    }
}

TEST(BatchFile, AGivenFormatServesEveryRow)
{
    cli::BatchRules rules;
    // A given format wins over the extension: "a.gif" becomes a JPEG, and "sans-extension", which
    // names no format, is no longer refused.
    rules.format = sign::ExportFormat::Jpg;
    const std::vector<cli::BatchRow> rows = readBatch("face,output\n1,sans-extension\n2,a.gif\n", rules);
    ASSERT_EQ(rows.size(), 2u);
    for (const cli::BatchRow& row : rows) {
        ASSERT_TRUE(row.request) << row.problem;
        EXPECT_EQ(row.request->format, sign::ExportFormat::Jpg);
    }
}

TEST(BatchFile, AScaleColumnEnlargesItsRowAndAGivenScaleTheOthers)
{
    cli::BatchRules rules;
    // Given as text, as a field of the column is.
    rules.scale = "2";
    const std::vector<cli::BatchRow> rows =
        readBatch("face,output,Scale\n1,a.webp,4\n2,b.png, 1 \n3,c.gif\n4,d.png,\n5,e.png,5\n", rules);
    ASSERT_EQ(rows.size(), 5u);
    // The row's own value comes first, so 4 and 1 hold against the given 2. The third row has no
    // scale field and the fourth an empty one, and both fall back to 2. The fifth row is left out,
    // being refused.
    const int expected[] = {4, 1, 2, 2};
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(rows[i].request) << rows[i].problem;
        EXPECT_EQ(rows[i].request->scale, expected[i]) << i;
    }
    EXPECT_EQ(rows[0].request->format, sign::ExportFormat::Webp);
    // A wrong value refuses the row; it does not fall back to the given scale.
    EXPECT_EQ(rows[4].problem, "Agrandissement non valide : « 5 » (de 1 à 4)");
    // Without --scale, a row without its field is the sign's own size.
    EXPECT_EQ(readBatch("face,output\n1,a.png\n").at(0).request->scale, 1);
}

TEST(BatchFile, AFileThatCannotBeUsedStopsTheBatch)
{
    // Unlike a bad row, each of these throws for the whole file. A file without a header has its
    // first row read as one, hence the unknown column "05". In the long column name the cut comes
    // at 40 characters counted before escaping: 6 for the escape sequence and 34 of the "y".
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        {"", "le fichier est vide"},
        {"\n\r\n\n", "le fichier est vide"},
        {"face,\"output\n05,a.png\n", "un guillemet ouvert dans l'en-tête n'est jamais fermé"},
        {"face,line1,colour,output\n", "la colonne « colour » de l'en-tête est inconnue"},
        {"face,line1,line2\n05,a,b\n", "l'en-tête n'a pas de colonne « output »"},
        {"line1,output\n", "l'en-tête n'a pas de colonne « face »"},
        {"05,Salut,,,,,,a.png\n", "la colonne « 05 » de l'en-tête est inconnue"},
        {"face,output,Face\n", "la colonne « face » est deux fois"},
        {"face,\x1B]0;x\x07" + std::string(5000, 'y') + "\n",
         "la colonne « \\x1B]0;x\\x07" + std::string(34, 'y') + "… » de l'en-tête est inconnue"},
        {"face,output\n05,a.png\n" + std::string((1 << 20) + 1, 'x') + "\n", "la ligne 3 dépasse 1 Mio, la limite d'une ligne de lot"},
        {"face,output\n05,\"a.png\n" + std::string(1 << 20, '\n'),
         "la ligne 2 dépasse 1 Mio, la limite d'une ligne de lot (un guillemet ouvert dans cette ligne n'est peut-être"
         " jamais fermé)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(cli::shown(c.text));
        try {
            readBatch(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const cli::Failure& failure) {
            EXPECT_NE(std::string(failure.what()).find(c.reason), std::string::npos) << "said: " << failure.what();
            // In bytes. It holds although one column name passes 5000 bytes and some records pass
            // a mebibyte, because messages quote a cut text or none.
            EXPECT_LT(std::strlen(failure.what()), 300u);
        }
    }
    // The number of signs, with a smaller limit than the command's 100 000.
    try {
        readBatch("face,output\n05,a.png\n05,b.png\n05,c.png\n", {}, cli::CsvLimits{1 << 20, 3});
        ADD_FAILURE() << "accepted";
    } catch (const cli::Failure& failure) {
        EXPECT_STREQ(failure.what(), "le lot a plus de 2 pancartes (la ligne 4 est de trop) : c'est la limite d'un "
                                     "lot, partagez-le en plusieurs fichiers");
    }
}

TEST(ShownText, ControlCharactersAreEscapedAndLongTextsCut)
{
    EXPECT_EQ(cli::shown("Bravo, toi !"), "Bravo, toi !");
    EXPECT_EQ(cli::shown("\x1B]0;titre\x07"), "\\x1B]0;titre\\x07");
    // Tabs and line breaks are escaped too, so shown text stays on one line.
    EXPECT_EQ(cli::shown("a\tb\nc\rd\x7F"), "a\\x09b\\x0Ac\\x0Dd\\x7F");
    // C1 controls, bytes that are not UTF-8, and encodings UTF-8 does not allow.
    EXPECT_EQ(cli::shown("\xC2\x9B" "2J"), "\\xC2\\x9B2J");
    // A lone E9 is é in Latin-1 but incomplete in UTF-8, C0 AF is an overlong "/", and ED A0 80
    // encodes a surrogate. Each byte is escaped separately.
    EXPECT_EQ(cli::shown("caf\xE9 \xC0\xAF \xED\xA0\x80"), "caf\\xE9 \\xC0\\xAF \\xED\\xA0\\x80");
    // Cut by characters, never inside one.
    EXPECT_EQ(cli::shown("ééééé", 3), "ééé…");
    // Four characters, though 16 bytes: exactly at the limit, so nothing is cut and no ellipsis is
    // added.
    EXPECT_EQ(cli::shown("😀😀😀😀", 4), "😀😀😀😀");
    // Without a given limit, 40 characters are kept, and the ellipsis comes on top of them.
    EXPECT_EQ(cli::shown(std::string(100, 'x')), std::string(40, 'x') + "…");
    EXPECT_EQ(cli::quoted("a"), "« a »");

    EXPECT_EQ(cli::firstControlCharacter("ok\tok"), "\\x09");
    // The second argument lets tabs through, and the next check shows that a NUL is still found.
    EXPECT_EQ(cli::firstControlCharacter("ok\tok", true), std::nullopt);
    EXPECT_EQ(cli::firstControlCharacter(std::string("a\0b", 3), true), "\\x00");
    // The emoji's bytes F0 9F 98 80 include values from 80 to 9F, the range of the C1 controls, so
    // the search has to judge characters, not bytes.
    EXPECT_EQ(cli::firstControlCharacter("été 😀"), std::nullopt);
}

} // namespace
