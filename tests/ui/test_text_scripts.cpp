// Whatever a user writes shows on the sign: the characters our fonts lack come from the
// machine's fonts. This machine has those that scripts/install-deps.sh installs
// (Debian's Noto fonts with CJK and the colour emoji, and DejaVu).
#include "WindowFixture.h"

#include "render/FontSession.h"
#include "render/Fonts.h"
#include "render/LineLayout.h"
#include "render/LineWriting.h"
#include "ui/TLabel.h"

#include <QFontDatabase>
#include <QPainter>
#include <QTest>
#include <QTextBoundaryFinder>

#include <fontconfig/fontconfig.h>

#include <set>

namespace {

sign::Bitmap lineShowing(TForm1& form, const QString& text)
{
    form.Edit1->setText(text);
    EXPECT_EQ(form.Pancarte1->caption(), text);
    return firstLine(form);
}

// Characters no font has (unassigned, one of the first plane and one beyond it): they
// always show as the font's empty box.
constexpr char32_t Unassigned = 0x0378;
constexpr char32_t UnassignedBeyond = 0x1FFFD;

QString boxes(qsizetype count) { return QString(count, QChar(char16_t(Unassigned))); }

// `text` with each character but its blanks shown as a box of the same plane (a
// character beyond the first plane takes two UTF-16 units, and so does its box).
QString boxesLike(const QString& text)
{
    QString line;
    for (char32_t c : text.toUcs4()) {
        const char32_t box = QChar::isSpace(c) ? c : c > 0xFFFF ? UnassignedBeyond : Unassigned;
        line += QString::fromUcs4(&box, 1);
    }
    return line;
}

std::vector<QString> characters(const QString& text)
{
    std::vector<QString> pieces;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype from = 0, to; (to = finder.toNextBoundary()) != -1; from = to)
        pieces.push_back(text.mid(from, to - from));
    return pieces;
}

// A line's black writing as the sign draws it on its white board, in `font`.
sign::Bitmap onTheBoard(const render::LabelText& text, const QFont& font)
{
    const render::FontsInUse fonts;
    const QImage writing = render::lineWriting(text, font, sign::clBlack, QSize(125, 13), fonts);
    sign::Bitmap line(125, 13);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 125; ++x)
            line.at(x, y) = qAlpha(writing.pixel(x, y)) ? writing.pixel(x, y) : sign::rgb(255, 255, 255);
    return line;
}

std::set<sign::Pixel> coloursOf(const sign::Bitmap& line)
{
    return {line.pixels.begin(), line.pixels.end()};
}

struct Writing {
    const char* what;
    const char* text;
};

const Writing Scripts[] = {
    {"Cyrillic", "Привет мир"},
    {"Greek", "Ωmega λόγος"},
    {"Arabic", "مرحبا بالعالم"},
    {"Hebrew", "שלום עולם"},
    {"Devanagari", "नमस्ते दुनिया"},
    {"Thai", "สวัสดีชาวโลก"},
    {"CJK", "日本語 中文 한국어"},
    {"mixed", "Ωmega Привет 日本 ok ש"},
    {"emoji", "ok 😀 🇫🇷 👍🏽"},
    {"tab", "Zut\tA"},
};

} // namespace

TEST_F(WindowTest, EveryScriptDrawsItsOwnGlyphsNotTheEmptyBox)
{
    createAndShow();
    for (const Writing& w : Scripts) {
        SCOPED_TRACE(w.what);
        const QString text = QString::fromUtf8(w.text);
        // The whole line against a line of as many boxes...
        const sign::Bitmap line = lineShowing(*form, text);
        EXPECT_NE(line.pixels, lineShowing(*form, boxesLike(text)).pixels);
        // ...and each of its characters (with its marks, or an emoji sequence) alone
        // against as many boxes.
        for (const QString& character : characters(text)) {
            if (character.trimmed().isEmpty())
                continue;
            EXPECT_NE(lineShowing(*form, character).pixels, lineShowing(*form, boxesLike(character)).pixels)
                << "U+" << std::hex << character.toUcs4().front() << " shows as the empty box";
        }
    }
}

TEST_F(WindowTest, TheEditBoxesShowThemToo)
{
    createAndShow();
    // Edit2 has no caret: its pictures change only with its text.
    const auto boxShowing = [this](const QString& text) {
        form->Edit2->setText(text);
        return form->Edit2->grab().toImage();
    };
    // One script after another, each bringing in fonts of its own while the box keeps
    // what it laid out before.
    for (const Writing& w : Scripts) {
        SCOPED_TRACE(w.what);
        const QString text = QString::fromUtf8(w.text);
        EXPECT_NE(boxShowing(text), boxShowing(boxesLike(text)));
        for (const QString& character : characters(text)) {
            if (!character.trimmed().isEmpty()) {
                EXPECT_NE(boxShowing(character), boxShowing(boxesLike(character)))
                    << "U+" << std::hex << character.toUcs4().front() << " shows as the empty box";
            }
        }
    }
    const QImage emoji = boxShowing(QString::fromUtf8("😀"));
    int yellow = 0;
    for (int y = 0; y < emoji.height(); ++y)
        for (int x = 0; x < emoji.width(); ++x) {
            const QRgb p = emoji.pixel(x, y);
            yellow += qRed(p) > 200 && qGreen(p) > 150 && qBlue(p) < 100;
        }
    EXPECT_GT(yellow, 10) << "the emoji is not in colour";
}

TEST_F(WindowTest, EachCharacterTakesTheFontTheMachineRanksFirstForIt)
{
    createAndShow();
    // The CJK font brought in first holds Cyrillic too; Cyrillic still takes the font
    // it takes when it comes first.
    lineShowing(*form, QString::fromUtf8("日本語"));
    const QString cyrillic = QString::fromUtf8("Привет");
    lineShowing(*form, cyrillic);

    // The machine's own first choice for it, named outright.
    FcConfig* machine = FcInitLoadConfigAndFonts();
    ASSERT_NE(machine, nullptr);
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:bold"));
    FcConfigSubstitute(machine, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcFontSet* ranked = FcFontSort(machine, pattern, FcFalse, nullptr, &result);
    QString first;
    for (int i = 0; ranked && i < ranked->nfont && first.isEmpty(); ++i) {
        FcCharSet* characters = nullptr;
        FcChar8* family = nullptr;
        if (FcPatternGetCharSet(ranked->fonts[i], FC_CHARSET, 0, &characters) == FcResultMatch
            && FcCharSetHasChar(characters, cyrillic.at(0).unicode())
            && FcPatternGetString(ranked->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
            first = QString::fromUtf8(reinterpret_cast<const char*>(family));
    }
    FcFontSetDestroy(ranked);
    FcPatternDestroy(pattern);
    FcConfigDestroy(machine);
    ASSERT_FALSE(first.isEmpty());
    SCOPED_TRACE(first.toStdString());

    // Each letter of the sign's line is drawn by that family (that the pixels are that
    // font's is the renderer's own test).
    const render::FontsInUse fonts;
    QImage picture(125, 13, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    painter.setFont(render::writingFont(true));
    const render::LineLayout line({cyrillic, Qt::AlignHCenter}, painter.font(), picture.size(), fonts);
    ASSERT_EQ(line.clusters().size(), std::size_t(cyrillic.size()));
    for (const render::PlacedCluster& letter : line.clusters())
        EXPECT_EQ(letter.font.family(), first);
}

TEST_F(WindowTest, TheMachinesGlyphsTakeTheWritingColourExactly)
{
    createAndShow();
    const sign::TColor Red = 0x000000FF;
    platform.colorDialogAnswers = {Red};
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    const std::set<sign::Pixel> writingAndBoard{sign::rgb(255, 0, 0), sign::rgb(255, 255, 255)};
    for (const char* text : {"Привет мир", "مرحبا", "नमस्ते", "日本語 한국어", "Ωmega"}) {
        SCOPED_TRACE(text);
        const std::set<sign::Pixel> colours = coloursOf(lineShowing(*form, QString::fromUtf8(text)));
        EXPECT_EQ(colours, writingAndBoard);
    }
}

TEST_F(WindowTest, ColourEmojiKeepTheirColours)
{
    createAndShow();
    const sign::Bitmap line = lineShowing(*form, QString::fromUtf8("😀"));
    // The face's yellow, and no smoothing: its pixels are the emoji's own colours over
    // the white board.
    int yellow = 0;
    for (sign::Pixel p : line.pixels)
        if (sign::red(p) > 200 && sign::green(p) > 150 && sign::blue(p) < 100)
            ++yellow;
    EXPECT_GT(yellow, 10);
    // Writing in another colour leaves them as they are.
    platform.colorDialogAnswers = {sign::TColor(0x00FF0000)};
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(firstLine(*form).pixels, line.pixels);
}

TEST_F(WindowTest, LatinDrawsAsBeforeOnceTheMachinesFontsCameIn)
{
    createAndShow();
    const QString latin = QString::fromUtf8("Ça coûte 5 € ! Łódź");
    const auto editBox = [this] {
        const sign::Bitmap image = render();
        std::vector<sign::Pixel> box;
        for (int y = 165; y < 165 + 21; ++y)
            for (int x = 368; x < 368 + 129; ++x)
                box.push_back(image.at(x, y));
        return box;
    };
    const sign::Bitmap before = lineShowing(*form, latin);
    const std::vector<sign::Pixel> boxBefore = editBox();
    // The machine's fonts come in here (or came in with an earlier test of the process).
    const QString others = QString::fromUtf8("Привет 日本 😀");
    ASSERT_NE(lineShowing(*form, others).pixels, lineShowing(*form, boxesLike(others)).pixels)
        << "no font of the machine came in";

    EXPECT_EQ(lineShowing(*form, latin).pixels, before.pixels);
    EXPECT_EQ(editBox(), boxBefore);
}

TEST_F(WindowTest, TabsGoToTheTabStopsThenTheLineIsCentred)
{
    createAndShow();
    const QString tabbed = QStringLiteral("Zut\tA");
    const sign::Bitmap spaced = lineShowing(*form, QStringLiteral("Zut A"));
    const sign::Bitmap line = lineShowing(*form, tabbed);

    // The same line left-aligned: tabs expanded as Qt expands them there.
    const sign::Bitmap leftAligned = onTheBoard({tabbed, Qt::AlignLeft}, render::writingFont(true));

    const std::vector<int> centred = inkColumns(line);
    std::vector<int> expanded = inkColumns(leftAligned);
    ASSERT_FALSE(centred.empty());
    ASSERT_EQ(centred.size(), expanded.size());
    // The same writing, moved as a whole...
    const int shift = centred.front() - expanded.front();
    for (int& x : expanded)
        x += shift;
    EXPECT_EQ(centred, expanded);
    // ...to the middle of the line, and wider than with a space.
    EXPECT_LE(std::abs(centred.front() - (124 - centred.back())), 1);
    const std::vector<int> withSpace = inkColumns(spaced);
    EXPECT_GT(centred.back() - centred.front(), withSpace.back() - withSpace.front() + 20);
}

// Run by itself with FONTCONFIG_FILE naming a configuration without fonts (a machine
// without any font for other scripts): the characters show as boxes, as before.
TEST_F(WindowTest, WithoutTheMachinesFontsCharactersShowAsBoxes)
{
    if (!qEnvironmentVariable("FONTCONFIG_FILE").endsWith(QStringLiteral("no-fonts.conf")))
        GTEST_SKIP() << "runs as text.without_machine_fonts";
    createAndShow();
    const QStringList families = QFontDatabase::families();
    EXPECT_EQ(lineShowing(*form, QString::fromUtf8("Привет")).pixels, lineShowing(*form, boxes(6)).pixels);
    EXPECT_EQ(lineShowing(*form, QString::fromUtf8("😀")).pixels, lineShowing(*form, boxes(1)).pixels);
    // Nothing else changed: the window still lists our fonts alone.
    EXPECT_EQ(QFontDatabase::families(), families);
}
