#include "render/FontSession.h"
#include "render/Fonts.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // As the command line and the server start: no display, our fonts alone.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    render::FontSession fonts;
    QGuiApplication app(argc, argv);
    render::registerOwnFonts();
    return RUN_ALL_TESTS();
}
