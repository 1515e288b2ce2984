// vesk-mivalys2-sign: the window's signs from the command line, without a display or a
// window: the window's renderer alone.
#include "cli/Arguments.h"
#include "cli/Batch.h"
#include "cli/SignMaker.h"
#include "render/FontSession.h"
#include "render/Fonts.h"

#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr int UsageError = 1;
constexpr int SignsFailed = 2;

const char* const Name = "vesk-mivalys2-sign";

// Qt's notes (no runtime folder for a user without a session, and the like) say nothing
// about the signs and would bury the command's own messages: only its errors show.
void qtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

int main(int argc, char** argv)
{
    // Read before Qt starts: a usage error, --help and --version need no window.
    cli::Arguments arguments;
    try {
        arguments = cli::parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const cli::Failure& failure) {
        std::fprintf(stderr, "%s : %s\nAide : %s --help\n", Name, failure.what(), Name);
        return UsageError;
    }
    if (arguments.mode == cli::Arguments::Mode::Help) {
        std::fputs(cli::helpText().c_str(), stdout);
        return 0;
    }
    if (arguments.mode == cli::Arguments::Mode::Version) {
        std::fputs(cli::versionText().c_str(), stdout);
        return 0;
    }

    // Never a window on a screen: Qt's smallest platform, with the fonts of the machine's
    // font configuration (the same as the window's), whatever the environment names; and
    // none of the command's arguments reach Qt (no -platform among them).
    qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts:fontconfig");
    render::FontSession fonts;
    qInstallMessageHandler(qtMessage);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    const QGuiApplication app(qtArgc, qtArgv);
    render::registerOwnFonts();
    const cli::SignMaker maker(arguments.facesDir);

    if (arguments.mode == cli::Arguments::Mode::Batch)
        return cli::runBatch(arguments.batch, maker, stderr);
    try {
        maker.make(arguments.sign);
    } catch (const std::exception& failure) {
        // Ours (cli::Failure) and the window's (sign::Exception) carry the French text.
        std::fprintf(stderr, "%s : %s\n", Name, failure.what());
        return SignsFailed;
    }
    return 0;
}
