#include "server/HttpServer.h"

#include "server/Answers.h"
#include "server/EntityTag.h"
#include "server/RequestLog.h"
#include "server/SharePage.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace server {

namespace {

constexpr int Ok = 200;
constexpr int NotModified = 304;

using Clock = std::chrono::steady_clock;

// The library's own messages (a send that failed, a socket it could not accept, ...).
void libraryMessage(void* quiet, const char* format, va_list arguments)
{
    if (*static_cast<const bool*>(quiet))
        return;
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    std::string line = "vesk-mivalys2-server : libmicrohttpd : ";
    line += text;
    if (line.back() != '\n')
        line += '\n';
    writeLogLine(line);
}

// A GET or HEAD with a body (which nothing needs) is answered before its body is read.
bool hasBody(MHD_Connection* connection)
{
    const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    return (length && std::string_view(length) != "0")
           || MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING);
}

// The entity tags of every If-None-Match line of the request, as one list.
std::string heldTags(MHD_Connection* connection)
{
    std::string tags;
    MHD_get_connection_values(
        connection, MHD_HEADER_KIND,
        [](void* into, MHD_ValueKind, const char* key, const char* value) {
            if (key && value && ::strcasecmp(key, MHD_HTTP_HEADER_IF_NONE_MATCH) == 0) {
                std::string& list = *static_cast<std::string*>(into);
                list += list.empty() ? "" : ", ";
                list += value;
            }
            return MHD_YES;
        },
        &tags);
    return tags;
}

HeaderDeadline::Watch* watchOf(MHD_Connection* connection)
{
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<HeaderDeadline::Watch*>(info->socket_context) : nullptr;
}

} // namespace

// One request, from its request line to the end of its answer.
struct HttpServer::Exchange {
    std::string target;
    Clock::time_point arrived = Clock::now();
    std::string method;
    bool head = false;
    // The headers are in: the request counts as under way for a stop.
    bool underWay = false;
    // Suspended while its sign is drawn; the render thread sets `outcome` and resumes.
    bool drawing = false;
    std::optional<SignOutcome> outcome;
    // Kept until the answer has ended: the response points into its bytes.
    std::shared_ptr<const SignFile> file;
    int status = 0;
    std::size_t bodyBytes = 0;
};

HttpServer::HttpServer(SignFiles& signs, const Pages& pages, HttpSettings settings)
    : signs_(signs), pages_(pages), settings_(std::move(settings)),
      deadline_(std::chrono::seconds(settings_.timeoutSeconds))
{
}

HttpServer::~HttpServer() { stop(); }

void HttpServer::start()
{
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG;
    if (settings_.listen.ipv6)
        flags |= MHD_USE_IPv6;
    daemon_ = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &HttpServer::onRequest, this,
        MHD_OPTION_EXTERNAL_LOGGER, &libraryMessage, const_cast<bool*>(&settings_.quiet),
        MHD_OPTION_SOCK_ADDR, reinterpret_cast<const sockaddr*>(&settings_.listen.socket),
        MHD_OPTION_THREAD_POOL_SIZE, settings_.ioThreads,
        MHD_OPTION_CONNECTION_LIMIT, settings_.connectionLimit,
        MHD_OPTION_CONNECTION_TIMEOUT, settings_.timeoutSeconds,
        MHD_OPTION_URI_LOG_CALLBACK, &HttpServer::onTarget, this,
        MHD_OPTION_NOTIFY_COMPLETED, &HttpServer::onEnded, this,
        MHD_OPTION_NOTIFY_CONNECTION, &HttpServer::onConnection, this,
        MHD_OPTION_END);
    if (!daemon_)
        throw sign::Exception("impossible d'écouter sur " + settings_.listen.shown
                                 + " (adresse déjà prise, ou interdite à cet utilisateur ?)");
    const std::string& shown = settings_.listen.shown;
    ownHosts_ = ownHostNames(std::string_view(shown).substr(0, shown.rfind(':')), port());
}

int HttpServer::port() const
{
    const MHD_DaemonInfo* info = daemon_ ? MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT) : nullptr;
    return info ? info->port : 0;
}

bool HttpServer::drain(std::chrono::milliseconds limit)
{
    if (!daemon_)
        return true;
    draining_ = true;
    const MHD_socket listening = MHD_quiesce_daemon(daemon_);
    if (listening != MHD_INVALID_SOCKET)
        ::close(listening);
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
    if (!daemon_)
        return;
    // Every suspended connection is resumed by its drawing's end before the library
    // closes them all.
    signs_.finish();
    MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
}

void* HttpServer::onTarget(void*, const char* target, MHD_Connection*)
{
    auto* exchange = new Exchange;
    exchange->target = target ? target : "";
    return exchange;
}

MHD_Result HttpServer::onRequest(void* self, MHD_Connection* connection, const char*, const char* method,
                                 const char*, const char*, std::size_t* uploadSize, void** context)
{
    auto& server = *static_cast<HttpServer*>(self);
    auto* exchange = static_cast<Exchange*>(*context);
    if (!exchange)
        *context = exchange = new Exchange;
    if (!exchange->underWay) {
        // The headers are in.
        exchange->underWay = true;
        {
            const std::lock_guard lock(server.flightMutex_);
            ++server.inFlight_;
        }
        if (HeaderDeadline::Watch* watch = watchOf(connection))
            watch->headersIn();
        exchange->method = method ? method : "";
        exchange->head = exchange->method == MHD_HTTP_METHOD_HEAD;
        // Answered at once, before any body is read: the library then closes the
        // connection instead of reading what was sent with it, however long.
        if (exchange->method != MHD_HTTP_METHOD_GET && !exchange->head)
            return server.refuse(connection, *exchange, methodRefusal());
        if (hasBody(connection))
            return server.route(connection, *exchange);
        // Otherwise the answer waits for the end of the request, so that the
        // connection stays open for the next one.
        return MHD_YES;
    }
    // A body is never read: what it holds changes nothing.
    if (*uploadSize != 0) {
        *uploadSize = 0;
        return MHD_YES;
    }
    if (exchange->drawing) {
        if (!exchange->outcome)
            return MHD_YES;
        exchange->drawing = false;
        return server.answerOutcome(connection, *exchange, *exchange->outcome);
    }
    if (exchange->status != 0)
        return MHD_YES;
    return server.route(connection, *exchange);
}

MHD_Result HttpServer::route(MHD_Connection* connection, Exchange& exchange)
{
    const std::string_view target = exchange.target;
    if (target.size() > MaxTargetBytes)
        return refuse(connection, exchange, std::get<Refusal>(parseSignUrl(target)));
    const MHD_ConnectionInfo* header = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
    if (header && header->header_size > MaxHeaderBytes)
        return refuse(connection, exchange, headersTooLargeRefusal(MaxHeaderBytes));

    const std::string_view path = target.substr(0, target.find('?'));
    if (path == "/healthz")
        return answerHealth(connection, exchange);
    if (const Page* page = pages_.find(path))
        return answerPage(connection, exchange, *page);
    if (path.starts_with(SharePathPrefix))
        return answerShare(connection, exchange, target);
    if (path == OembedPath)
        return answerOembed(connection, exchange, target);
    SignUrl parsed = parseSignUrl(target);
    if (const Refusal* refusal = std::get_if<Refusal>(&parsed))
        return refuse(connection, exchange, *refusal);
    return answerSign(connection, exchange, std::get<SignRequest>(parsed));
}

MHD_Result HttpServer::answerHealth(MHD_Connection* connection, Exchange& exchange)
{
    return send(connection, exchange, Ok, healthAnswer());
}

MHD_Result HttpServer::answerPage(MHD_Connection* connection, Exchange& exchange, const Page& page)
{
    const char* accepted = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_ACCEPT_ENCODING);
    const Page& form = servedForm(page, accepted ? accepted : "");
    const bool held = noneMatchHolds(heldTags(connection), form.tag);
    Answer answer = held ? notModifiedAnswer(form.tag, form.cacheControl) : pageAnswer(form);
    answer.response = withFormHeaders(answer.response, form);
    return send(connection, exchange, held ? NotModified : Ok, answer);
}

std::string HttpServer::addressBaseOf(MHD_Connection* connection) const
{
    const char* host = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_HOST);
    return addressBase(settings_.publicUrl, host ? host : "", ownHosts_);
}

MHD_Result HttpServer::answerShare(MHD_Connection* connection, Exchange& exchange, std::string_view target)
{
    const SignUrl read = parseShareUrl(target);
    if (const Refusal* refusal = std::get_if<Refusal>(&read))
        return refuse(connection, exchange, *refusal);
    const Page* script = pages_.byResource("renvoi.js");
    const std::string html =
        sharePageHtml(std::get<SignRequest>(read), addressBaseOf(connection), script ? script->path : "");
    return answerMade(connection, exchange, html, "text/html; charset=utf-8", false);
}

MHD_Result HttpServer::answerOembed(MHD_Connection* connection, Exchange& exchange, std::string_view target)
{
    const std::size_t mark = target.find('?');
    const std::string_view query = mark == std::string_view::npos ? "" : target.substr(mark + 1);
    std::string base = addressBaseOf(connection);
    SignUrl read = readOembedQuery(query, base);
    // Without a public base, an address that names the server by any of its own names is
    // one of ours, whatever Host this request came with.
    for (std::size_t i = 0; settings_.publicUrl.empty() && i < ownHosts_.size(); ++i) {
        const Refusal* refusal = std::get_if<Refusal>(&read);
        if (!refusal || refusal->status != MHD_HTTP_NOT_FOUND)
            break;
        base = "http://" + ownHosts_[i];
        read = readOembedQuery(query, base);
    }
    if (const Refusal* refusal = std::get_if<Refusal>(&read))
        return refuse(connection, exchange, *refusal);
    return answerMade(connection, exchange, oembedJson(std::get<SignRequest>(read), base), "application/json", true);
}

MHD_Result HttpServer::answerMade(MHD_Connection* connection, Exchange& exchange, const std::string& body,
                                  const char* contentType, bool anyOrigin)
{
    const std::string tag = contentTag(body);
    const bool held = noneMatchHolds(heldTags(connection), tag);
    Answer answer = held ? notModifiedAnswer(tag, PageCacheControl) : madeAnswer(body, contentType, tag, anyOrigin);
    // Without a public base, what the answer says depends on the Host it was asked by.
    if (answer.response && settings_.publicUrl.empty()
        && MHD_add_response_header(answer.response, MHD_HTTP_HEADER_VARY, MHD_HTTP_HEADER_HOST) != MHD_YES) {
        MHD_destroy_response(answer.response);
        answer.response = nullptr;
    }
    return send(connection, exchange, held ? NotModified : Ok, answer);
}

MHD_Result HttpServer::answerSign(MHD_Connection* connection, Exchange& exchange, const SignRequest& request)
{
    const SignFiles::Known known = signs_.know(request);
    if (known.refusal)
        return refuse(connection, exchange, *known.refusal);
    if (noneMatchHolds(heldTags(connection), known.tag))
        return send(connection, exchange, NotModified, notModifiedAnswer(known.tag, SignCacheControl));
    if (std::shared_ptr<const SignFile> file = signs_.cached(known.key))
        return answerOutcome(connection, exchange, SignOutcome(std::move(file)));

    // Suspended before the drawing is asked for, so that its end, on another thread,
    // always finds the connection suspended.
    exchange.drawing = true;
    MHD_suspend_connection(connection);
    Exchange* waiting = &exchange;
    const bool queued = signs_.make(request, known, [connection, waiting](const SignOutcome& outcome) {
        waiting->outcome = outcome;
        MHD_resume_connection(connection);
    });
    if (!queued) {
        exchange.outcome = busyRefusal();
        MHD_resume_connection(connection);
    }
    return MHD_YES;
}

MHD_Result HttpServer::answerOutcome(MHD_Connection* connection, Exchange& exchange, const SignOutcome& outcome)
{
    if (const Refusal* refusal = std::get_if<Refusal>(&outcome))
        return refuse(connection, exchange, *refusal);
    exchange.file = std::get<std::shared_ptr<const SignFile>>(outcome);
    return send(connection, exchange, Ok, signAnswer(*exchange.file));
}

MHD_Result HttpServer::refuse(MHD_Connection* connection, Exchange& exchange, const Refusal& refusal)
{
    return send(connection, exchange, refusal.status, refusalAnswer(refusal));
}

MHD_Result HttpServer::send(MHD_Connection* connection, Exchange& exchange, int status, const Answer& answer)
{
    MHD_Response* const response = answer.response;
    if (!response)
        return MHD_NO;
    if (draining_)
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    exchange.status = status;
    exchange.bodyBytes = exchange.head ? 0 : answer.bodyBytes;
    const MHD_Result queued = MHD_queue_response(connection, unsigned(status), response);
    MHD_destroy_response(response);
    return queued;
}

void HttpServer::onEnded(void* self, MHD_Connection* connection, void** context, MHD_RequestTerminationCode code)
{
    auto& server = *static_cast<HttpServer*>(self);
    auto* exchange = static_cast<Exchange*>(*context);
    if (!exchange)
        return;
    *context = nullptr;
    if (!server.settings_.quiet) {
        int status = exchange->status;
        if (status == 0)
            if (const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_HTTP_STATUS))
                status = int(info->http_status);
        const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - exchange->arrived).count();
        writeLogLine(requestLogLine(exchange->method, exchange->target, status,
                                    code == MHD_REQUEST_TERMINATED_COMPLETED_OK ? exchange->bodyBytes : 0,
                                    milliseconds));
    }
    if (HeaderDeadline::Watch* watch = watchOf(connection))
        watch->answerEnded();
    if (exchange->underWay) {
        const std::lock_guard lock(server.flightMutex_);
        if (--server.inFlight_ == 0)
            server.flightEnded_.notify_all();
    }
    delete exchange;
}

void HttpServer::onConnection(void* self, MHD_Connection* connection, void** socketContext,
                              MHD_ConnectionNotificationCode code)
{
    auto& server = *static_cast<HttpServer*>(self);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        *socketContext = info ? server.deadline_.opened(info->connect_fd) : nullptr;
    } else if (*socketContext) {
        server.deadline_.closed(static_cast<HeaderDeadline::Watch*>(*socketContext));
        *socketContext = nullptr;
    }
    const std::lock_guard lock(server.flightMutex_);
    server.connections_ += code == MHD_CONNECTION_NOTIFY_STARTED ? 1 : -1;
    if (server.connections_ == 0)
        server.flightEnded_.notify_all();
}

} // namespace server
