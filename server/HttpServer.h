#pragma once
// The HTTP side of the server, on libmicrohttpd: its threads read the requests and
// write the answers, one handler per route; a sign that is not in the cache is drawn on
// the render pool while its connection is suspended, so that no I/O thread ever waits
// on a drawing.
#include "server/Answers.h"
#include "server/HeaderDeadline.h"
#include "server/Pages.h"
#include "server/PeerRanges.h"
#include "server/ServerOptions.h"
#include "server/SignFiles.h"

#include <microhttpd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// The largest request line and header fields together that are read; more is 431.
// (Beyond the library's own memory for a connection, it answers 431 or 414 itself.)
inline constexpr std::size_t MaxHeaderBytes = 8192;
// The most connections held at once; more are closed as they come.
inline constexpr unsigned MaxConnections = 1024;
// How long a stop waits for the answers under way.
inline constexpr std::chrono::seconds DrainLimit{5};
// How long, within that, a stop keeps connections held open between requests, so that
// a request a client sent on one as the stop came is answered (with Connection: close)
// rather than cut off; a connection the client then leaves idle is closed.
inline constexpr std::chrono::seconds KeptAliveGrace{1};

struct HttpSettings {
    // Each address gets a listening socket of its own.
    std::vector<ListenAddress> listen;
    // Listening sockets handed over by the service manager, served in place of
    // `listen`. They are never shut down: they outlive this process, and the
    // connections that wait on them while it stops are answered by the next.
    std::vector<int> handed;
    unsigned ioThreads = 1;
    unsigned connectionLimit = MaxConnections;
    unsigned timeoutSeconds = 10;
    // Connections open at once from one address (0: no such bound): a client that
    // holds many is refused more, rather than taking the others' turn.
    unsigned perAddressLimit = 0;
    bool quiet = false;
    // The --public-url: the beginning of absolute addresses (see addressBase).
    std::string publicUrl;
    // The clients /metrics answers (--metrics-from); any other is answered as for an
    // unknown address.
    std::vector<PeerRange> metricsFrom = loopbackRanges();
    // The digest of the machine's fonts that stand in for ours, which /metrics shows.
    std::string machineFonts;
};

class HttpServer {
public:
    HttpServer(SignFiles& signs, const Pages& pages, HttpSettings settings);
    // stop().
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Listens and serves. sign::Exception with a French reason when it cannot.
    void start();
    // The port of the first socket (the one the system chose for port 0).
    int port() const;
    // Every address listened on, with its port: "127.0.0.1:8080", "[::1]:8080".
    std::vector<std::string> addresses() const;
    // Takes no new connection, answers what is under way (with "Connection: close"),
    // and waits for those answers to end, `limit` at most; connections held open between
    // requests get KeptAliveGrace of it to close. true when every answer ended.
    bool drain(std::chrono::milliseconds limit);
    // Finishes the signs being drawn, then closes every connection.
    void stop();

private:
    struct Exchange;
    // One listening socket and the library's daemon that serves it.
    struct Listener {
        MHD_Daemon* daemon = nullptr;
        // The socket once quiesced, closed once the daemon has stopped.
        MHD_socket quiesced = MHD_INVALID_SOCKET;
        bool handed = false;
        ListenAddress bound;
    };

    // Starts a daemon on `address`, or on the socket `handed` when it is not -1.
    Listener listenOn(const ListenAddress& address, int handed, unsigned connectionLimit);

    // What the library calls: none lets an exception through its frames. A failure
    // is logged and answered 500, or the connection is closed.
    static void* onTarget(void* self, const char* target, MHD_Connection* connection) noexcept;
    static MHD_Result onRequest(void* self, MHD_Connection* connection, const char* url, const char* method,
                                const char* version, const char* uploadData, std::size_t* uploadSize,
                                void** context) noexcept;
    static void onEnded(void* self, MHD_Connection* connection, void** context,
                        MHD_RequestTerminationCode code) noexcept;
    static void onConnection(void* self, MHD_Connection* connection, void** socketContext,
                             MHD_ConnectionNotificationCode code) noexcept;

    MHD_Result serve(MHD_Connection* connection, const char* method, const char* version, std::size_t* uploadSize,
                     void** context);
    MHD_Result failed(MHD_Connection* connection, void* context) noexcept;
    void markUnderWay(MHD_Connection* connection, Exchange& exchange) noexcept;

    MHD_Result route(MHD_Connection* connection, Exchange& exchange);
    MHD_Result answerHealth(MHD_Connection* connection, Exchange& exchange);
    MHD_Result answerPage(MHD_Connection* connection, Exchange& exchange, const Page& page);
    MHD_Result answerShare(MHD_Connection* connection, Exchange& exchange, std::string_view target);
    MHD_Result answerOembed(MHD_Connection* connection, Exchange& exchange, std::string_view target);
    bool metricsAllowed(MHD_Connection* connection) const;
    MHD_Result answerMetrics(MHD_Connection* connection, Exchange& exchange);
    // The entity tags its If-None-Match lines held.
    static const std::string& heldTagsOf(const Exchange& exchange);
    MHD_Result answerMade(MHD_Connection* connection, Exchange& exchange, const std::string& body,
                          const char* contentType, bool anyOrigin);
    std::string addressBaseOf(MHD_Connection* connection) const;
    MHD_Result answerSign(MHD_Connection* connection, Exchange& exchange, const SignRequest& request);
    MHD_Result answerOutcome(MHD_Connection* connection, Exchange& exchange, const SignOutcome& outcome);
    MHD_Result refuse(MHD_Connection* connection, Exchange& exchange, const Refusal& refusal);
    MHD_Result send(MHD_Connection* connection, Exchange& exchange, int status, const Answer& answer);

    SignFiles& signs_;
    const Pages& pages_;
    const HttpSettings settings_;
    HeaderDeadline deadline_;
    std::vector<Listener> listeners_;
    // The Host values that name this server (set once it listens).
    std::vector<std::string> ownHosts_;
    std::atomic<bool> draining_{false};
    // Requests whose headers are in and whose answer has not ended, and the connections
    // open.
    std::mutex flightMutex_;
    std::condition_variable flightEnded_;
    int inFlight_ = 0;
    int connections_ = 0;
};

} // namespace server
