#include "render/HeadlessStart.h"

#include "render/Fonts.h"

#include <cstdio>

namespace render {

namespace {

void qtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// Before the application exists: the platform and the font configuration are read as
// it starts.
int& preparedArgc(int& argc)
{
    qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts:fontconfig");
    installFontConfiguration();
    qInstallMessageHandler(qtMessage);
    return argc;
}

} // namespace

HeadlessStart::HeadlessStart(char* programPath)
    : argv_{programPath, nullptr}, app_(preparedArgc(argc_), argv_)
{
    registerOwnFonts();
}

} // namespace render
