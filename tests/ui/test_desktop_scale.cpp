// Whole-number scaling: the factors a desktop asks for, as the program hands them to Qt.
#include "app/DesktopScale.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Checks the rounding of scale factors to whole numbers at three levels: a single factor, a list
// with one entry per screen, and the environment variables that Qt reads. The first two compare
// plain return values from tables. The last changes the process's own environment, which later
// tests would inherit, so it clears those variables itself.
TEST(DesktopScale, FactorsBecomeWholeOneBelowOneAndAHalf)
{
    // A half goes up, so 2.5 gives 3 where rounding to even would give 2; zero and negative
    // factors end at 1.
    const struct {
        double asked, whole;
    } cases[] = {{1.0, 1}, {1.25, 1}, {1.49, 1}, {1.5, 2}, {1.75, 2}, {2.0, 2}, {2.49, 2}, {2.5, 3},
                 {3.0, 3}, {0.5, 1},  {0.0, 1},  {-2, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(wholeScale(c.asked), c.whole) << c.asked;
}

TEST(DesktopScale, ListsByScreenKeepTheirNames)
{
    const struct {
        const char* asked;
        const char* whole;
    } cases[] = {
        {"1.25", "1"},
        {"1.25;1.5", "1;2"},
        {"eDP-1=1.25;HDMI-1=1.5;", "eDP-1=1;HDMI-1=2;"},
        {"DP-2=2", "DP-2=2"},
        {"", ""},
        // What Qt would not read as a factor stays for Qt to refuse.
        {"eDP-1=large;2.75", "eDP-1=large;3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wholeScreenScaleFactors(c.asked), c.whole) << c.asked;
}

TEST(DesktopScale, QtsVariablesAreWholeWhileItStartsAndAsBeforeAfterwards)
{
    setenv("QT_SCALE_FACTOR", "1.25", 1);
    setenv("QT_SCREEN_SCALE_FACTORS", "eDP-1=1.5", 1);
    setenv("QT_SCALE_FACTOR_ROUNDING_POLICY", "PassThrough", 1);
    {
        // The scope matters: the old values are expected back only once this object is destroyed
        // at the closing brace.
        const WholeScaleWhileQtStarts whole;
        EXPECT_STREQ(std::getenv("QT_SCALE_FACTOR"), "1");
        EXPECT_STREQ(std::getenv("QT_SCREEN_SCALE_FACTORS"), "eDP-1=2");
        EXPECT_EQ(std::getenv("QT_SCALE_FACTOR_ROUNDING_POLICY"), nullptr);
    }
    EXPECT_STREQ(std::getenv("QT_SCALE_FACTOR"), "1.25");
    EXPECT_STREQ(std::getenv("QT_SCREEN_SCALE_FACTORS"), "eDP-1=1.5");
    EXPECT_STREQ(std::getenv("QT_SCALE_FACTOR_ROUNDING_POLICY"), "PassThrough");
    unsetenv("QT_SCALE_FACTOR");
    unsetenv("QT_SCREEN_SCALE_FACTORS");
    unsetenv("QT_SCALE_FACTOR_ROUNDING_POLICY");
    {
        // With nothing set beforehand, the guard must neither invent a factor nor leave an empty
        // variable behind.
        const WholeScaleWhileQtStarts whole;
        EXPECT_EQ(std::getenv("QT_SCALE_FACTOR"), nullptr);
    }
    EXPECT_EQ(std::getenv("QT_SCALE_FACTOR"), nullptr);
}
