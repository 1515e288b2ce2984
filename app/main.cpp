#include "app/Shell.h"
#include "ui/Platform.h"
#include "ui/QtPlatform.h"
#include "ui/Unit1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The caption of the boxes. The display name stays unset: Qt would add it to the
    // window's title.
    QCoreApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    QtPlatform platform;
    return runProgram(app, platform, createMainForm);
}
