// A font of the machine joins ours only when the font configuration that lists it could
// be made: otherwise nothing is said to have changed.
#include "render/FontSession.h"
#include "render/Fonts.h"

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
