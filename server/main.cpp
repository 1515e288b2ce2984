// vesk-mivalys2-server: the window's signs by URL, over HTTP, drawn by the window's own
// renderer without a display.
#include "render/FontSession.h"
#include "render/HeadlessStart.h"
#include "server/Allocator.h"
#include "server/HttpServer.h"
#include "server/Pages.h"
#include "server/RequestLog.h"
#include "server/ServerOptions.h"
#include "server/ServiceManager.h"
#include "server/SignFiles.h"
#include "sign/FaceFolder.h"
#include "sign/Errors.h"
#include "sign/FaceTable.h"
#include "sign/OptionReader.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>
#include <variant>
#include <string>
#include <thread>
#include <vector>

#ifndef VESK_VERSION
#define VESK_VERSION "?"
#endif

namespace {

// What the server's exit code says.
enum class ExitCode : int {
    Stopped = 0,     // a stop was asked for (or --help, --version)
    CannotStart = 1, // a usage error, or no face, no address to listen on
};

const char* const Name = "vesk-mivalys2-server";

// Signs that may wait for a render thread, per thread, at the most: a bound on memory
// alone. What waits is bounded by time (server::WaitBudget), which allows about a
// thousand plain signs per thread; every queued sign holds a connection, so the
// connection limit comes first.
constexpr std::size_t QueuedSignsPerThread = 4096;
// The threads that read requests and write answers: their work is light, so a few.
constexpr unsigned MaxIoThreads = 4;
// Descriptors kept for everything but the connections (faces, fonts, the library's own).
constexpr rlim_t SpareDescriptors = 64;

void say(const std::string& text) { server::writeMessageLine(std::string(Name) + " : " + text + "\n"); }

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

// The options to serve with, or the code to end with at once: --help, --version or a
// usage error.
std::variant<server::ServerOptions, ExitCode> optionsToServe(int argc, char** argv)
{
    try {
        server::ServerOptions options = server::parseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.mode == server::ServerOptions::Mode::Serve)
            return options;
        const bool help = options.mode == server::ServerOptions::Mode::Help;
        std::fputs((help ? server::serverHelpText() : server::serverVersionText()).c_str(), stdout);
        return ExitCode::Stopped;
    } catch (const server::UsageError& error) {
        std::fputs(sign::usageErrorText(Name, error).c_str(), stderr);
        return ExitCode::CannotStart;
    }
}

// The signals of a service are waited for by the main thread alone: blocked before any
// other thread starts, so that every thread inherits the mask.
sigset_t blockServiceSignals()
{
    sigset_t serviceSignals;
    sigemptyset(&serviceSignals);
    for (int each : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&serviceSignals, each);
    pthread_sigmask(SIG_BLOCK, &serviceSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    return serviceSignals;
}

// What is said of faces that could not be read: of none at all, why; of each other,
// that its signs will answer 500 and why.
std::string noFaceText(const server::HeldFaces& faces, const std::string& facesDir)
{
    return "aucun visage n'a pu être lu dans « " + facesDir + " » (" + faces.failure(sign::FaceTable.front().number)
           + ")";
}
std::vector<std::string> unreadableFaceTexts(const server::HeldFaces& faces)
{
    std::vector<std::string> out;
    for (const sign::FaceEntry& entry : sign::FaceTable)
        if (!faces.picture(entry.number))
            out.push_back("visage illisible, ses pancartes répondront 500 : " + faces.failure(entry.number));
    return out;
}

// The faces at the start; none at all is a wrong folder: better refused at once than
// served as 24 errors.
std::optional<server::HeldFaces> readFaces(const std::string& facesDir)
{
    server::HeldFaces faces = server::HeldFaces::read(facesDir);
    if (faces.readCount() == 0) {
        say(noFaceText(faces, facesDir) + " : arrêt ; --faces nomme le dossier des visages");
        return std::nullopt;
    }
    for (const std::string& text : unreadableFaceTexts(faces))
        say(text);
    return faces;
}

// SIGHUP: the faces read anew and served to the signs asked for from now on; the
// requests under way end with the faces they began with. A folder where no face can
// be read keeps the faces served. The machine's fonts stay those the renderer read at
// the start, and so does their part of the signs' tags. Said in one line.
void reloadFaces(server::SignFiles& signs, const std::string& facesDir)
{
    server::notifyReloading("relecture des visages");
    try {
        server::HeldFaces faces = server::HeldFaces::read(facesDir);
        const int read = faces.readCount();
        if (read == 0) {
            say("SIGHUP : " + noFaceText(faces, facesDir) + " : les visages d'avant servent toujours");
            server::notifyReady("visages d'avant gardés : aucun n'a pu être relu");
            return;
        }
        std::string unreadable;
        for (const std::string& text : unreadableFaceTexts(faces))
            unreadable += " ; " + text;
        signs.faces().replace(std::move(faces));
        const std::string counted = std::to_string(read) + " visages sur " + std::to_string(sign::FaceTable.size());
        say("SIGHUP : visages relus dans « " + facesDir + " », " + counted
            + " servis aux pancartes demandées désormais (polices inchangées)" + unreadable);
        server::notifyReady("en service, " + counted + " relus");
    } catch (const std::exception& failure) {
        say("SIGHUP : les visages n'ont pas pu être relus (" + sign::failureText(failure)
            + ") : les visages d'avant servent toujours");
        server::notifyReady("visages d'avant gardés");
    }
}

// "http://127.0.0.1:8080/ et http://[::1]:8080/"
std::string listenedUrls(const std::vector<std::string>& addresses)
{
    std::string out;
    for (const std::string& address : addresses)
        out += (out.empty() ? "" : " et ") + ("http://" + address + "/");
    return out;
}

// Serves until a stop signal comes, reloading the faces at each SIGHUP, then ends the
// answers under way.
void serve(const server::ServerOptions& options, server::HeldFaces faces, const std::string& facesDir,
           const sigset_t& serviceSignals)
{
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // One per core by default, within the bound that --threads has (and a service's
    // unit counts its tasks by).
    const int threads = options.threads > 0 ? options.threads : std::min(int(cores), server::MaxThreads);
    const server::Pages pages = server::Pages::load();
    // A character our fonts lack is drawn by a font of the machine: instances whose
    // machines have other fonts draw such signs otherwise, so their tags differ too.
    // The renderer reads the machine's fonts once, so this holds until the end.
    const std::string machineFonts = render::FontSession::current().machineFontsDigest().toStdString();
    const std::string drawnBy = std::string(VESK_VERSION) + " " + machineFonts;
    server::SignFiles signs(std::move(faces), drawnBy, threads, options.cacheMb << 20,
                            QueuedSignsPerThread * std::size_t(threads));
    server::HttpSettings settings;
    settings.listen = options.listen;
    settings.handed = server::handedSockets();
    settings.ioThreads = std::min(cores, MaxIoThreads);
    settings.connectionLimit = connectionLimit();
    settings.timeoutSeconds = options.timeoutSeconds;
    settings.perAddressLimit = options.maxPerAddress;
    settings.quiet = options.quiet;
    settings.publicUrl = options.publicUrl;
    settings.metricsFrom = options.metricsFrom;
    settings.machineFonts = machineFonts;
    server::HttpServer http(signs, pages, settings);
    http.start();
    const std::string urls = listenedUrls(http.addresses());
    const char* const handed = " ; prises passées par le gestionnaire de services, --listen laissé";
    say("à l'écoute sur " + urls + " (visages de « " + facesDir + " », " + std::to_string(threads)
        + " fils de rendu, cache de " + std::to_string(options.cacheMb) + " Mio"
        + (settings.handed.empty() ? "" : handed) + ")");
    server::notifyReady("en service sur " + urls);

    int signal = 0;
    while (sigwait(&serviceSignals, &signal) == 0 && signal == SIGHUP)
        reloadFaces(signs, facesDir);
    say(std::string(signal == SIGINT ? "SIGINT" : "SIGTERM")
        + " : arrêt demandé : plus de nouvelle connexion, fin des réponses en cours");
    server::notifyStopping("arrêt : fin des réponses en cours");
    if (!http.drain(server::DrainLimit))
        say("des réponses n'ont pas fini à temps : leurs connexions sont fermées");
    http.stop();
}

} // namespace

int main(int argc, char** argv)
{
    // Read before Qt starts: a usage error, --help and --version answer at once.
    const std::variant<server::ServerOptions, ExitCode> read = optionsToServe(argc, argv);
    if (const ExitCode* exit = std::get_if<ExitCode>(&read))
        return int(*exit);
    const server::ServerOptions& options = std::get<server::ServerOptions>(read);

    server::tuneAllocator();
    const sigset_t serviceSignals = blockServiceSignals();
    const render::FontSession fonts;
    const render::HeadlessStart start(fonts, argv[0]);

    const std::string facesDir = options.facesDir.empty() ? sign::defaultFacesFolder() : options.facesDir;
    std::optional<server::HeldFaces> faces = readFaces(facesDir);
    if (!faces)
        return int(ExitCode::CannotStart);
    try {
        serve(options, std::move(*faces), facesDir, serviceSignals);
    } catch (const std::exception& failure) {
        say(sign::failureText(failure));
        return int(ExitCode::CannotStart);
    }
    say("arrêté");
    return int(ExitCode::Stopped);
}
