// The window's fonts are the ones compiled into the program, under family names of our
// own: a machine that has fonts of its own, the originals of ours among them, never
// changes how the window writes.
#include "WindowFixture.h"

#include "render/Fonts.h"
#include "ui/Look.h"
#include "ui/TEdit.h"
#include "ui/TLabel.h"
#include "ui/TPanel.h"
#include "ui/TSpeedButton.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QProcess>
#include <QRawFont>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct WindowFont {
    const char* role;
    QFont font;
    std::string family;
    std::string style;  // the style of the font file that draws it: no made-up bold or slant
    int pixels;
};

std::vector<WindowFont> windowFonts()
{
    return {
        {"writing", render::writingFont(false), "Vesk Sans", "Regular", 11},
        {"writing, bold", render::writingFont(true), "Vesk Sans", "Bold", 11},
        {"window", windowFont(), "Vesk Sans", "Regular", 11},
        {"reset button", resetButtonFont(), "Vesk Heavy", "Bold", 13},
        {"banner", bannerFont(), "Vesk Serif", "Bold Italic", 13},
    };
}

// What the window can show: Latin-1, Latin Extended-A and the characters Windows-1252
// adds beyond them.
QString windowCharacters()
{
    QString text;
    for (char16_t c = 0x20; c <= 0x17F; ++c)
        if (c < 0x7F || c >= 0xA0)
            text += QChar(c);
    text += QString::fromUtf8("€‚ƒ„…†‡ˆ‰‹‘’“”•–—˜™›");
    return text;
}

void expectOurs(const QFont& font, const WindowFont& expected)
{
    SCOPED_TRACE(expected.role);
    const QFontInfo info(font);
    EXPECT_EQ(info.family().toStdString(), expected.family);
    EXPECT_TRUE(info.exactMatch());
    EXPECT_EQ(info.pixelSize(), expected.pixels);
    const QRawFont raw = QRawFont::fromFont(font);
    EXPECT_EQ(raw.familyName().toStdString(), expected.family);
    EXPECT_EQ(raw.styleName().toStdString(), expected.style);
}

} // namespace

TEST(WindowFonts, EachIsOneOfOursDrawnByItsOwnFile)
{
    for (const WindowFont& expected : windowFonts())
        expectOurs(expected.font, expected);
}

TEST(WindowFonts, HoldEveryCharacterTheWindowCanShow)
{
    const QString characters = windowCharacters();
    ASSERT_EQ(characters.size(), 191 + 128 + 20);
    for (const WindowFont& expected : windowFonts()) {
        const QRawFont raw = QRawFont::fromFont(expected.font);
        ASSERT_TRUE(raw.isValid()) << expected.role;
        QString missing;
        for (QChar c : characters)
            if (!raw.supportsCharacter(c))
                missing += c;
        EXPECT_TRUE(missing.isEmpty()) << expected.role << " lacks " << missing.toStdString();
    }
}

TEST(WindowFonts, NoFontOfTheMachineIsListed)
{
    // What the program lists from its start until a text first needs a font of the
    // machine. In a process where an earlier test already wrote such a text, the check
    // runs in a fresh process of this test program.
    if (qEnvironmentVariableIsEmpty("VESK_FRESH_FONT_LIST")) {
        QProcess fresh;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VESK_FRESH_FONT_LIST"), QStringLiteral("1"));
        fresh.setProcessEnvironment(environment);
        fresh.setProcessChannelMode(QProcess::MergedChannels);
        fresh.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=WindowFonts.NoFontOfTheMachineIsListed")});
        ASSERT_TRUE(fresh.waitForFinished(60000));
        EXPECT_EQ(fresh.exitCode(), 0) << fresh.readAll().toStdString();
        return;
    }
    // The program's font configuration names no font folder: until a text needs one of
    // them, the machine's fonts (this one has Liberation and DejaVu, the originals of
    // ours) are neither read nor offered. Qt adds its three generic names, and they too
    // come to ours.
    std::vector<std::string> families;
    for (const QString& family : QFontDatabase::families())
        families.push_back(family.toStdString());
    std::sort(families.begin(), families.end());
    EXPECT_EQ(families, (std::vector<std::string>{"Monospace", "Sans Serif", "Serif", "Vesk Heavy",
                                                  "Vesk Sans", "Vesk Serif"}));
    for (const char* generic : {"Monospace", "Sans Serif", "Serif"})
        EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(generic))).family().left(5), "Vesk ") << generic;
}

TEST_F(WindowTest, ControlsWriteWithOurFonts)
{
    createWindow();
    const std::vector<WindowFont> fonts = windowFonts();
    expectOurs(form->Edit1->font(), fonts[0]);
    expectOurs(form->Label1->font(), fonts[1]);
    expectOurs(form->PanQ->font(), fonts[2]);
    expectOurs(form->font(), fonts[2]);
    expectOurs(form->BRaz->font(), fonts[3]);
    expectOurs(form->Label13->font(), fonts[4]);
}
