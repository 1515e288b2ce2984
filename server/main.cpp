// vesk-mivalys2-server: the window's signs by URL, over HTTP, drawn by the window's own
// renderer without a display.
#include "render/FontSession.h"
#include "render/Fonts.h"
#include "server/HttpServer.h"
#include "server/Pages.h"
#include "server/ServerOptions.h"
#include "server/SignFiles.h"
#include "sign/FaceFolder.h"
#include "sign/FaceTable.h"

#include <QGuiApplication>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#ifndef VESK_VERSION
#define VESK_VERSION "?"
#endif

namespace {

constexpr int CannotStart = 1;

const char* const Name = "vesk-mivalys2-server";

// Signs that may wait for a render thread, per thread: a queue that a thread drains in
// a few tens of milliseconds.
constexpr std::size_t QueuedSignsPerThread = 64;
// The threads that read requests and write answers: their work is light, so a few.
constexpr unsigned MaxIoThreads = 4;
// Descriptors kept for everything but the connections (faces, fonts, the library's own).
constexpr rlim_t SpareDescriptors = 64;
// Every sign's encoding takes and gives back a few hundred KiB (zlib's window and hash
// tables, the pictures). By default the C library hands such memory back to the system
// at every free and faults it in again at the next sign, which costs more than the
// drawing on a busy server; it keeps up to this much instead.
constexpr int KeptFreeBytes = 64 << 20;
constexpr int MappedAllocationBytes = 4 << 20;

void say(const std::string& text) { std::fprintf(stderr, "%s : %s\n", Name, text.c_str()); }

void qtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// As many connections as the descriptors allow, up to the bound: the soft limit is
// raised to the hard one, as servers do.
unsigned connectionLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return server::MaxConnections;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur == RLIM_INFINITY)
        return server::MaxConnections;
    return unsigned(std::clamp<rlim_t>(limit.rlim_cur > SpareDescriptors ? limit.rlim_cur - SpareDescriptors : 1, 1,
                                       server::MaxConnections));
}

} // namespace

int main(int argc, char** argv)
{
    server::ServerOptions options;
    try {
        options = server::parseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const server::UsageError& error) {
        std::fprintf(stderr, "%s : %s\nAide : %s --help\n", Name, error.what(), Name);
        return CannotStart;
    }
    if (options.mode == server::ServerOptions::Mode::Help) {
        std::fputs(server::serverHelpText().c_str(), stdout);
        return 0;
    }
    if (options.mode == server::ServerOptions::Mode::Version) {
        std::fputs(server::serverVersionText().c_str(), stdout);
        return 0;
    }

    ::mallopt(M_TRIM_THRESHOLD, KeptFreeBytes);
    ::mallopt(M_MMAP_THRESHOLD, MappedAllocationBytes);

    // The stop signals are waited for by the main thread alone: blocked before any
    // other thread starts, so that every thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    // Never a window on a screen: Qt's smallest platform, with the fonts of the machine's
    // font configuration (as the window and the sign command have them, so that the
    // bytes are theirs), whatever the environment says.
    qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts:fontconfig");
    render::FontSession fonts;
    qInstallMessageHandler(qtMessage);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    const QGuiApplication app(qtArgc, qtArgv);
    render::registerOwnFonts();

    const std::string facesDir = options.facesDir.empty() ? sign::defaultFacesFolder() : options.facesDir;
    server::HeldFaces faces = server::HeldFaces::read(facesDir);
    // No face at all is a wrong folder: better refused at once than served as 24 errors.
    if (faces.readCount() == 0) {
        say("aucun visage n'a pu être lu dans « " + facesDir + " » (" + faces.failure(sign::FaceTable.front().number)
            + ") : arrêt ; --faces nomme le dossier des visages");
        return CannotStart;
    }
    for (const sign::FaceEntry& entry : sign::FaceTable)
        if (!faces.picture(entry.number))
            say("visage illisible, ses pancartes répondront 500 : " + faces.failure(entry.number));

    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // One per core by default, within the bound that --threads has (and a service's
    // unit counts its tasks by).
    const int threads = options.threads > 0 ? options.threads : std::min(int(cores), server::MaxThreads);
    try {
        const server::Pages pages = server::Pages::load();
        // A character our fonts lack is drawn by a font of the machine: instances whose
        // machines have other fonts draw such signs otherwise, so their tags differ too.
        const std::string drawnBy = std::string(VESK_VERSION) + " " + fonts.machineFontsDigest().toStdString();
        server::SignFiles signs(std::move(faces), drawnBy, threads, options.cacheMb << 20,
                                QueuedSignsPerThread * std::size_t(threads));
        server::HttpSettings settings;
        settings.listen = options.listen;
        settings.ioThreads = std::min(cores, MaxIoThreads);
        settings.connectionLimit = connectionLimit();
        settings.timeoutSeconds = options.timeoutSeconds;
        settings.quiet = options.quiet;
        server::HttpServer http(signs, pages, settings);
        http.start();
        const std::string host = options.listen.shown.substr(0, options.listen.shown.rfind(':'));
        say("à l'écoute sur http://" + host + ":" + std::to_string(http.port()) + "/ (visages de « " + facesDir
            + " », " + std::to_string(threads) + " fils de rendu, cache de " + std::to_string(options.cacheMb)
            + " Mio)");

        int signal = 0;
        sigwait(&stopSignals, &signal);
        say("arrêt demandé : plus de nouvelle connexion, fin des réponses en cours");
        if (!http.drain(server::DrainLimit))
            say("des réponses n'ont pas fini à temps : leurs connexions sont fermées");
        http.stop();
    } catch (const std::exception& failure) {
        say(failure.what());
        return CannotStart;
    }
    say("arrêté");
    return 0;
}
