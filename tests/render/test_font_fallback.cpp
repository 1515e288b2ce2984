// A font of the machine joins ours only when the font configuration that lists it could
// be made: otherwise nothing is said to have changed.
#include "render/FontSession.h"
#include "render/Fonts.h"

#include <QRawFont>
#include <QString>
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <dlfcn.h>

#include <atomic>

namespace {

std::atomic<bool> refuseConfigurations{false};

} // namespace

// Stands in for fontconfig's own, which it calls unless told to refuse: the program
// links this one in the tests' executable, as a machine short of memory would answer.
extern "C" FcBool FcConfigSetCurrent(FcConfig* config)
{
    if (refuseConfigurations)
        return FcFalse;
    using Real = FcBool (*)(FcConfig*);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "FcConfigSetCurrent"));
    return real(config);
}

TEST(FontFallback, SaysAFontJoinedOnlyWhenItsConfigurationWasMade)
{
    // A script our fonts lack and the machine's fonts hold. A character whose font could
    // not join is looked up again the next time; once its font joined, nothing changes.
    struct Case {
        const char* text;
        bool refuse;
        bool joined;
    } cases[] = {
        {"ქართული", true, false},
        {"ქართული", false, true},
        {"ქართული", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        refuseConfigurations = c.refuse;
        EXPECT_EQ(render::coverText(QString::fromUtf8(c.text), render::writingFont(true)), c.joined);
        refuseConfigurations = false;
    }
}

// What the sign server takes for a sign our fonts draw alone: every character it
// counts as ours is in the writing font, and the others are not counted.
TEST(OwnFonts, HoldWhatTheyAreSaidToHold)
{
    const QRawFont writing = QRawFont::fromFont(render::writingFont(true));
    ASSERT_TRUE(writing.isValid());
    for (char32_t unit = 0x20; unit <= 0xFFFF; ++unit) {
        if (unit >= 0x7F && unit < 0xA0)
            continue; // control characters, never on a sign
        const std::u16string text(1, char16_t(unit));
        if (render::ownFontsHold(text)) {
            EXPECT_TRUE(writing.supportsCharacter(unit)) << std::hex << unsigned(unit);
        }
    }
    struct Case {
        std::u16string text;
        bool own;
    };
    const Case table[] = {
        {u"", true},
        {u"Salut à vous, ça va ? Œuvre – 5 € ‰", true},
        {u"Łódź, Dvořák", true},
        {u"e\u0301", false},      // a combining accent
        {u"日本", false},
        {u"\U0001F600", false},   // an emoji, two UTF-16 units
        {u"ok \u2192", false},    // an arrow
    };
    for (const Case& each : table)
        EXPECT_EQ(render::ownFontsHold(each.text), each.own) << QString::fromStdU16String(each.text).toStdString();
}
