// The server's listening sockets: made (or taken from the service manager), quiesced
// for a stop, and closed once the library has stopped.
#include "server/HttpServer.h"

#include "server/RequestLog.h"
#include "server/SharePage.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string_view>

namespace server {

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

HttpServer::HttpServer(SignFiles& signs, const Pages& pages, HttpSettings settings)
    : signs_(signs), pages_(pages), settings_(std::move(settings)),
      deadline_(std::chrono::seconds(settings_.timeoutSeconds))
{
}

HttpServer::~HttpServer() { stop(); }

void HttpServer::start()
{
    const bool handed = !settings_.handed.empty();
    const std::size_t count = handed ? settings_.handed.size() : settings_.listen.size();
    if (count == 0)
        throw sign::Exception("aucune adresse où écouter");
    // The connections allowed are shared between the sockets.
    const unsigned limit = std::max(1u, settings_.connectionLimit / unsigned(count));
    for (std::size_t i = 0; i < count; ++i)
        listeners_.push_back(handed ? listenOn({}, settings_.handed[i], limit)
                                    : listenOn(settings_.listen[i], -1, limit));
    for (const Listener& listener : listeners_) {
        const std::string& shown = listener.bound.shown;
        const int port = portOf(listener.bound);
        for (std::string& host : ownHostNames(std::string_view(shown).substr(0, shown.rfind(':')), port))
            if (std::find(ownHosts_.begin(), ownHosts_.end(), host) == ownHosts_.end())
                ownHosts_.push_back(std::move(host));
    }
}

HttpServer::Listener HttpServer::listenOn(const ListenAddress& address, int handed, unsigned connectionLimit)
{
    Listener listener;
    listener.handed = handed >= 0;
    const std::optional<ListenAddress> given = listener.handed ? boundAddress(handed) : std::nullopt;
    if (listener.handed && !given)
        throw sign::Exception("le gestionnaire de services a passé une prise qui n'écoute pas en TCP "
                              "sur IPv4 ou IPv6");
    const ListenAddress& wanted = given ? *given : address;
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG;
    // IPv6 alone on an IPv6 socket (the library sets IPV6_V6ONLY): [::]:PORT and
    // 0.0.0.0:PORT can then be listened on together.
    if (wanted.ipv6)
        flags |= MHD_USE_IPv6;
    listener.daemon = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &HttpServer::onRequest, this,
        MHD_OPTION_EXTERNAL_LOGGER, &writeLibraryMessage, const_cast<bool*>(&settings_.quiet),
        MHD_OPTION_SOCK_ADDR, reinterpret_cast<const sockaddr*>(&wanted.socket),
        MHD_OPTION_LISTEN_SOCKET, listener.handed ? MHD_socket(handed) : MHD_INVALID_SOCKET,
        MHD_OPTION_THREAD_POOL_SIZE, settings_.ioThreads,
        MHD_OPTION_CONNECTION_LIMIT, connectionLimit,
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, settings_.perAddressLimit,
        MHD_OPTION_CONNECTION_TIMEOUT, settings_.timeoutSeconds,
        MHD_OPTION_URI_LOG_CALLBACK, &HttpServer::onTarget, this,
        MHD_OPTION_NOTIFY_COMPLETED, &HttpServer::onEnded, this,
        MHD_OPTION_NOTIFY_CONNECTION, &HttpServer::onConnection, this,
        MHD_OPTION_END);
    if (!listener.daemon)
        throw sign::Exception("impossible d'écouter sur " + wanted.shown
                              + " (adresse déjà prise, ou interdite à cet utilisateur ?)");
    const MHD_DaemonInfo* fd = MHD_get_daemon_info(listener.daemon, MHD_DAEMON_INFO_LISTEN_FD);
    const std::optional<ListenAddress> bound = fd ? boundAddress(fd->listen_fd) : std::nullopt;
    listener.bound = bound.value_or(wanted);
    return listener;
}

int HttpServer::port() const { return listeners_.empty() ? 0 : portOf(listeners_.front().bound); }

std::vector<std::string> HttpServer::addresses() const
{
    std::vector<std::string> out;
    for (const Listener& listener : listeners_)
        out.push_back(listener.bound.shown);
    return out;
}

bool HttpServer::drain(std::chrono::milliseconds limit)
{
    if (listeners_.empty())
        return true;
    draining_ = true;
    for (Listener& listener : listeners_) {
        if (listener.quiesced != MHD_INVALID_SOCKET && !listener.handed)
            continue;
        listener.quiesced = MHD_quiesce_daemon(listener.daemon);
        // The library's threads may still hold the socket it gives back: it is closed
        // only after the library has stopped, and shut down now, so that new
        // connections are refused rather than left waiting in its backlog. A socket
        // handed over is left as it is: its backlog waits for the next process.
        if (listener.quiesced != MHD_INVALID_SOCKET && !listener.handed)
            ::shutdown(listener.quiesced, SHUT_RDWR);
    }
    const Clock::time_point end = Clock::now() + limit;
    const auto answered = [this] { return inFlight_ == 0; };
    std::unique_lock lock(flightMutex_);
    if (!flightEnded_.wait_until(lock, end, answered))
        return false;
    flightEnded_.wait_until(lock, std::min(end, Clock::now() + KeptAliveGrace), [this] { return connections_ == 0; });
    return flightEnded_.wait_until(lock, end, answered);
}

void HttpServer::stop()
{
    if (listeners_.empty())
        return;
    // Every suspended connection is resumed by its drawing's end before the library
    // closes them all.
    signs_.finish();
    for (Listener& listener : listeners_) {
        MHD_stop_daemon(listener.daemon);
        if (listener.quiesced != MHD_INVALID_SOCKET && !listener.handed)
            ::close(listener.quiesced);
    }
    listeners_.clear();
}

} // namespace server
