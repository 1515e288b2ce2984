// The tests that draw signs as the server does: no display, our fonts, then the
// machine's as needed.
#include "render/FontSession.h"
#include "render/Fonts.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    render::FontSession fonts;
    QGuiApplication app(argc, argv);
    render::registerOwnFonts();
    return RUN_ALL_TESTS();
}
