#include "app/CommandLine.h"
#include "app/DesktopScale.h"
#include "app/Shell.h"
#include "render/Fonts.h"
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
// exit code 1: no window could be shown at all.
void startupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        qtHandler(type, context, message);
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<int> answered = answerCommandLine(argc, argv, stdout))
        return *answered;
    render::installFontConfiguration();
    // Qt sees the program's name alone. It keeps both for the whole run.
    static char programName[] = "vesk-mivalys2";
    static int qtArgc = 1;
    static char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : programName, nullptr};
    qtHandler = qInstallMessageHandler(startupMessage);
    std::optional<QApplication> app;
    {
        const WholeScaleWhileQtStarts wholeScale;
        app.emplace(qtArgc, qtArgv);
    }
    qInstallMessageHandler(qtHandler);
    // The caption of the boxes. The display name stays unset: Qt would add it to the
    // window's title.
    QCoreApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    QtPlatform platform;
    return runProgram(*app, platform, createMainForm);
}
