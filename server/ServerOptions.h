#pragma once
// The server's command line. Read before Qt starts, so that a usage error, --help and
// --version answer at once.
#include "server/ListenAddress.h"
#include "server/PeerRanges.h"
#include "sign/Errors.h"

#include <cstddef>
#include <string>
#include <vector>

namespace server {

// A usage error, in French.
using UsageError = sign::Refused;

struct ServerOptions {
    enum class Mode { Help, Version, Serve };
    Mode mode = Mode::Serve;
    // Each its own socket; the loopback's port 8080 unless --listen says otherwise.
    std::vector<ListenAddress> listen{parseListenAddress("127.0.0.1:8080")};
    // Empty: Faces/ of the working folder where it exists, else the installed faces.
    std::string facesDir;
    // 0: one render thread per core.
    int threads = 0;
    std::size_t cacheMb = 64;
    // Seconds a connection may stay idle, or take to send a request's headers.
    unsigned timeoutSeconds = 10;
    // Connections open at once from one client address; 0: no bound but the server's.
    unsigned maxPerAddress = 64;
    bool quiet = false;
    // Where the server is reached from outside ("https://pancartes.example"), without a
    // final slash: the beginning of the absolute addresses of its share pages. Empty:
    // see addressBase.
    std::string publicUrl;
    // The clients that /metrics answers: the loopback (127.0.0.0/8, ::1) unless
    // --metrics-from names others, in its place.
    std::vector<PeerRange> metricsFrom = loopbackRanges();
};

// "http://host[:port][/path]" or https: no query, no fragment, no space or quote; the
// final slash left out. UsageError otherwise.
std::string parsePublicUrl(const std::string& text);

// The bounds of the numeric options.
inline constexpr int MaxThreads = 256;
inline constexpr std::size_t MaxCacheMb = 65536;
inline constexpr unsigned MaxTimeoutSeconds = 3600;
inline constexpr unsigned MaxPerAddress = 65535;

// The arguments after the program's name. UsageError with the reason.
ServerOptions parseServerOptions(const std::vector<std::string>& args);

// The texts of --help and --version (UTF-8, ending with a line break).
std::string serverHelpText();
std::string serverVersionText();

} // namespace server
