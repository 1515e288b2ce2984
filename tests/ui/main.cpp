/*
 * Runs all the window tests under one application, with the font session made before it and the
 * look installed before any test.
 */
#include "render/FontSession.h"
#include "render/Fonts.h"
#include "ui/Look.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // The window tests never need a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    render::FontSession fonts;
    QApplication app(argc, argv);
    installLook(app);
    return RUN_ALL_TESTS();
}
