#include "app/Shell.h"
#include "ui/Look.h"
#include "ui/Platform.h"
#include "ui/QtPlatform.h"
#include "ui/Unit1.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler qtHandler = nullptr;

// While Qt starts, a fatal message (no display to connect to, no platform plugin) would
// abort the program. Its text still goes to standard error, and the run ends there with
// the program's exit code 0.
void startupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        qtHandler(type, context, message);
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    std::fflush(stderr);
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    installFontConfiguration();
    qtHandler = qInstallMessageHandler(startupMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(qtHandler);
    // The caption of the boxes. The display name stays unset: Qt would add it to the
    // window's title.
    QCoreApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    QtPlatform platform;
    return runProgram(app, platform, createMainForm);
}
