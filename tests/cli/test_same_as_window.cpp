// A sign made by the command is the very file the window saves: the window is driven
// as a user drives it (a press on the sheet, typing, the colour dialog, the format, the
// save button), the command is given the same face, lines, colours and format, and the
// two files must hold the same bytes.
#include "test_export_support.h"

#include "CommandRun.h"
#include "sign/FaceTable.h"

#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>

#include <optional>
#include <vector>

using namespace export_test;

namespace {

struct Case {
    const char* what;
    int face;
    std::vector<QString> lines;
    std::optional<sign::TColor> writing, board, background;
    int format; // the format choice's item: Gif, Png, Jpg, Bmp
};

const char* const Extensions[] = {"gif", "png", "jpg", "bmp"};

QString colourArgument(sign::TColor c)
{
    return QString::asprintf("#%02X%02X%02X", int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QString csvField(const QString& text)
{
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QPoint cellOf(int face)
{
    for (const sign::FaceEntry& entry : sign::FaceTable)
        if (entry.number == face)
            return QPoint((entry.xMin + entry.xMax) / 2, (entry.yMin + entry.yMax) / 2);
    return QPoint(-1, -1);
}

// Typed as a user types: keys for ASCII, and what an input method commits for the
// other characters (accents through a dead key, the euro sign...).
void typeText(QWidget* box, const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(box, QString(c));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(box, &commit);
        }
    }
}

// In this order on purpose: the command makes the batch's signs with one window, so
// a sign with the reset's colours comes after custom ones, two lines after three.
const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        {"two lines", 1, {"Salut", "les amis"}, {}, {}, {}, 1},
        {"three lines", 22, {"Salut", "les amis", QString::fromUtf8("à bientôt")}, {}, {}, {}, 0},
        {"23-character lines cut at both ends, red writing",
         27,
         {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW"), QString(23, QLatin1Char('W')), QString(23, QLatin1Char('m'))},
         sign::fromRgb(255, 0, 0), {}, {}, 2},
        {"ampersands, board and background colours",
         16, {QStringLiteral("R&D"), QStringLiteral("a&&b &")}, {}, sign::fromRgb(255, 255, 0),
         sign::fromRgb(0x33, 0x66, 0xCC), 3},
        {"accents, all three colours", 9, {QString::fromUtf8("Ça & là")}, sign::fromRgb(0x1E, 0x90, 0xFF),
         sign::fromRgb(0, 0, 0x80), sign::fromRgb(0xFF, 0xEE, 0xDD), 1},
        {"the window's own colour comes out white, first line empty",
         20, {QString(), QStringLiteral("au milieu")}, {}, sign::WindowColor, sign::WindowColor, 0},
        {"no line, reset colours after custom ones", 5, {}, {}, {}, {}, 2},
        {"white on black, a middle line left empty",
         24, {QStringLiteral("&Fin"), QString(), QStringLiteral("bas")}, sign::fromRgb(255, 255, 255),
         sign::fromRgb(0, 0, 0), {}, 3},
        {"letters with their marks typed apart", 21,
         {QString::fromUtf8("A\u030Angstro\u0308m"), QString::fromUtf8("Mu\u0308ller e\u0301te\u0301")}, {}, {}, {}, 0},
        {"Windows-1252 extras", 13, {QString::fromUtf8("Noël à 5 € « ok »")}, {}, {}, {}, 1},
    };
    return all;
}

class SameAsWindow : public WindowTest {
protected:
    // The window's save of one case, as a user makes it; the file's bytes.
    QByteArray windowSave(const Case& c)
    {
        // After every save the sign is reset, so the third box is shown for typing.
        TEdit* const edits[] = {form->Edit1, form->Edit2, form->Edit3};
        for (std::size_t i = 0; i < 3; ++i) {
            doubleClick(edits[i], QPoint(20, 10));
            if (i < c.lines.size())
                typeText(edits[i], c.lines[i]);
            EXPECT_EQ(edits[i]->text(), i < c.lines.size() ? c.lines[i] : QString()) << c.what;
        }
        QTest::mouseClick(form->Image1, Qt::LeftButton, {}, cellOf(c.face));
        const std::pair<const std::optional<sign::TColor>*, TSpeedButton*> colours[] = {
            {&c.writing, form->SpeedButton2}, {&c.background, form->SpeedButton3}, {&c.board, form->SpeedButton4}};
        for (const auto& [colour, button] : colours)
            if (*colour) {
                platform.colorDialogAnswers = {**colour};
                QTest::mouseClick(button, Qt::LeftButton);
            }
        chooseFormat(*form, c.format);
        clickSave(*form);
        EXPECT_TRUE(platform.errorBoxes.empty()) << c.what;
        return fileBytes(QString::fromLatin1(FileNames[c.format]));
    }

    static QString output(std::size_t index)
    {
        return QStringLiteral("sign-%1.%2").arg(index).arg(Extensions[cases()[index].format]);
    }
};

TEST_F(SameAsWindow, EveryBatchRowHoldsTheBytesTheWindowSaves)
{
    createAndShow();
    std::vector<QByteArray> saved;
    for (const Case& c : cases()) {
        saved.push_back(windowSave(c));
        ASSERT_FALSE(saved.back().isEmpty()) << c.what;
    }

    QByteArray csv = "face,line1,line2,line3,writing,board,background,output\n";
    for (std::size_t i = 0; i < cases().size(); ++i) {
        const Case& c = cases()[i];
        QStringList row{QStringLiteral("%1").arg(c.face, 2, 10, QLatin1Char('0'))};
        for (std::size_t l = 0; l < 3; ++l)
            row << csvField(l < c.lines.size() ? c.lines[l] : QString());
        for (const auto* colour : {&c.writing, &c.board, &c.background})
            row << (*colour ? colourArgument(**colour) : QString());
        row << output(i);
        csv += row.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    ASSERT_TRUE(writeTextFile(QStringLiteral("cases.csv"), csv));
    const CommandResult run = runCommand({QStringLiteral("--batch"), QStringLiteral("cases.csv")}, folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();

    for (std::size_t i = 0; i < cases().size(); ++i)
        EXPECT_TRUE(fileBytes(output(i)) == saved[i]) << cases()[i].what << ": " << output(i).toStdString();
}

TEST_F(SameAsWindow, OneSignToAFileOrToStandardOutputHoldsTheBytesTheWindowSaves)
{
    createAndShow();
    const Case& toFile = cases()[3];
    const Case& toOutput = cases()[2];
    const QByteArray fileSave = windowSave(toFile);
    const QByteArray outputSave = windowSave(toOutput);

    const CommandResult file = runCommand(
        {"--face", "16", "--line", "R&D", "--line", "a&&b &", "--board", "#ffff00", "--background=#3366CC", "-o",
         "one.bmp"},
        folder.path());
    EXPECT_EQ(file.exitCode, 0) << file.err.toStdString();
    EXPECT_TRUE(fileBytes(QStringLiteral("one.bmp")) == fileSave);

    QStringList arguments{"--face", "27", "--writing", "#FF0000", "--format", "jpg", "-o", "-"};
    for (const QString& line : toOutput.lines)
        arguments << "--line" << line;
    const CommandResult out = runCommand(arguments, folder.path());
    EXPECT_EQ(out.exitCode, 0) << out.err.toStdString();
    EXPECT_TRUE(out.out == outputSave) << out.out.size() << " bytes on standard output";
    EXPECT_EQ(out.err, QString());
}

} // namespace
