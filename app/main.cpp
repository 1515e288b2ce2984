#include "app/CommandLine.h"
#include "app/DesktopScale.h"
#include "app/EndSignals.h"
#include "app/NoWindow.h"
#include "app/Shell.h"
#include "render/FontSession.h"
#include "render/Fonts.h"
#include "ui/Look.h"
#include "ui/Platform.h"
#include "ui/QtPlatform.h"
#include "ui/Unit1.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

QtMessageHandler qtHandler = nullptr;

// Qt's messages while it starts, held back until it is known whether a window can be
// shown at all.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};
std::vector<HeldMessage> heldMessages;

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// While Qt starts, a fatal message (no display to connect to, no platform plugin) would
// abort the program. The run ends there with exit code 1, no window could be shown at
// all: the user reads why in the program's own French, and not Qt's English reasons
// nor its advice to reinstall.
void startupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        heldMessages.push_back({type, context.category ? context.category : "", message});
        return;
    }
    NoWindowCause cause{environment("DISPLAY"), environment("WAYLAND_DISPLAY"), environment("QT_QPA_PLATFORM"), false};
    for (const HeldMessage& held : heldMessages)
        if (held.text.contains(QLatin1String("Could not find the Qt platform plugin")))
            cause.pluginMissing = true;
    std::fputs(noWindowText(cause).c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

// Once Qt has started, what it said on the way goes out as it would have.
void releaseHeldMessages()
{
    for (const HeldMessage& held : heldMessages) {
        const QByteArray category = QByteArray::fromStdString(held.category);
        const QMessageLogContext context(nullptr, 0, nullptr, category.isEmpty() ? nullptr : category.constData());
        qtHandler(held.type, context, held.text);
    }
    heldMessages.clear();
}

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<int> answered = answerCommandLine(argc, argv, stdout))
        return *answered;
    render::FontSession fonts;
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
    releaseHeldMessages();
    // The caption of the boxes. The display name stays unset: Qt would add it to the
    // window's title.
    QCoreApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    // Made before the platform, so that a signal's end of the run destroys the platform
    // (and the drag's folder with it) before the former handlers come back.
    const EndSignals endSignals;
    QtPlatform platform;
    return runProgram(*app, platform, createMainForm);
}
