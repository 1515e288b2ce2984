// Batch files: CSV as spreadsheets and scripts write it, the header mapped by name,
// and each row either a sign or the reason it cannot be one.
#include "cli/Batch.h"
#include "cli/CsvReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

std::vector<Fields> fieldsOf(const cli::CsvText& csv)
{
    std::vector<Fields> out;
    for (const cli::CsvRecord& r : csv.records)
        out.push_back(r.fields);
    return out;
}

TEST(CsvReader, QuotesSeparatorsAndLineEnds)
{
    const cli::CsvText csv = cli::readCsv("\xEF\xBB\xBF"
                                          "a,b,c\r\n"
                                          "\"x, y\",\"il dit \"\"oui\"\"\",\r\n"
                                          "\r\n"
                                          "\"deux\nlignes\",,\"\"\n"
                                          "fin",
                                          ',');
    EXPECT_EQ(fieldsOf(csv), (std::vector<Fields>{{"a", "b", "c"},
                                                  {"x, y", "il dit \"oui\"", ""},
                                                  {"deux\nlignes", "", ""},
                                                  {"fin"}}));
    // Each record knows the line it starts on, past the blank line and the quoted break.
    ASSERT_EQ(csv.records.size(), 4u);
    EXPECT_EQ(csv.records[1].line, 2);
    EXPECT_EQ(csv.records[2].line, 4);
    EXPECT_EQ(csv.records[3].line, 6);
    EXPECT_FALSE(csv.unterminatedQuoteLine);
}

TEST(CsvReader, AnUnclosedQuoteIsReportedWhereItOpens)
{
    const cli::CsvText csv = cli::readCsv("a,b\n1,2\n3,\"jamais\nfermé\n4,5\n", ',');
    EXPECT_EQ(fieldsOf(csv), (std::vector<Fields>{{"a", "b"}, {"1", "2"}}));
    EXPECT_EQ(csv.unterminatedQuoteLine, 3);
}

TEST(CsvReader, TheHeaderTellsTheSeparator)
{
    EXPECT_EQ(cli::csvSeparator("face,line1,output\n05;a;b"), ',');
    EXPECT_EQ(cli::csvSeparator("\xEF\xBB\xBF" "face;line1;output\r\n05,a,b"), ';');
    EXPECT_EQ(cli::csvSeparator("face\n"), ',');
}

TEST(BatchFile, RowsBecomeSignsOrTheirReason)
{
    const std::string text = "Output ; FACE;line1;line2;line3;writing;board;background\n"
                             "a.gif;05;Salut;\"les; amis\";;#FF0000;;\n"
                             "b.bmp; 22 ;un;;trois;; #00ff00 ;#0000FF\n"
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
    const std::vector<cli::BatchRow> rows = cli::parseBatch(text, std::nullopt);
    ASSERT_EQ(rows.size(), 12u);

    ASSERT_TRUE(rows[0].request) << rows[0].problem;
    EXPECT_EQ(rows[0].line, 2);
    EXPECT_EQ(rows[0].request->face, 5);
    EXPECT_EQ(rows[0].request->lines, (std::vector<QString>{"Salut", "les; amis"}));
    EXPECT_EQ(rows[0].request->writing, sign::fromRgb(255, 0, 0));
    EXPECT_FALSE(rows[0].request->board);
    EXPECT_EQ(rows[0].request->format, sign::ExportFormat::Gif);
    EXPECT_EQ(rows[0].request->output, "a.gif");

    // Blanks around numbers and colours are layout; a line under an empty one stays
    // in its place.
    ASSERT_TRUE(rows[1].request) << rows[1].problem;
    EXPECT_EQ(rows[1].request->face, 22);
    EXPECT_EQ(rows[1].request->lines, (std::vector<QString>{"un", "", "trois"}));
    EXPECT_EQ(rows[1].request->board, sign::fromRgb(0, 255, 0));
    EXPECT_EQ(rows[1].request->background, sign::fromRgb(0, 0, 255));
    EXPECT_EQ(rows[1].request->format, sign::ExportFormat::Bmp);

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
    EXPECT_EQ(rows[11].request->face, 20);
    EXPECT_TRUE(rows[11].request->lines.empty());
    EXPECT_EQ(rows[11].request->output, "j.png");
}

TEST(BatchFile, AGivenFormatServesEveryRow)
{
    const std::vector<cli::BatchRow> rows =
        cli::parseBatch("face,output\n1,sans-extension\n2,a.gif\n", sign::ExportFormat::Jpg);
    ASSERT_EQ(rows.size(), 2u);
    for (const cli::BatchRow& row : rows) {
        ASSERT_TRUE(row.request) << row.problem;
        EXPECT_EQ(row.request->format, sign::ExportFormat::Jpg);
    }
}

TEST(BatchFile, AHeaderThatCannotBeUsedStopsTheBatch)
{
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "le fichier est vide"},
        {"\n\n", "le fichier est vide"},
        {"face,line1,colour,output\n", "la colonne « colour » de l'en-tête est inconnue"},
        {"face,line1,line2\n05,a,b\n", "l'en-tête n'a pas de colonne « output »"},
        {"line1,output\n", "l'en-tête n'a pas de colonne « face »"},
        {"05,Salut,,,,,,a.png\n", "la colonne « 05 » de l'en-tête est inconnue"},
        {"face,output,Face\n", "la colonne « face » est deux fois"},
    };
    for (const auto& c : cases) {
        try {
            cli::parseBatch(c.text, std::nullopt);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const cli::Failure& failure) {
            EXPECT_NE(std::string(failure.what()).find(c.reason), std::string::npos)
                << c.text << "\n  said: " << failure.what();
        }
    }
}

} // namespace
