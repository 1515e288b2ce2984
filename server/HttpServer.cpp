#include "server/HttpServer.h"

#include "server/Answers.h"
#include "server/EntityTag.h"
#include "server/Framing.h"
#include "server/Metrics.h"
#include "server/MetricsText.h"
#include "server/RequestHead.h"
#include "server/RequestLog.h"
#include "server/SharePage.h"

#include <sys/socket.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>

namespace server {

namespace {

using Clock = std::chrono::steady_clock;

// A 500 that needs no memory of ours, for when there is none.
MHD_Response* internalErrorAnswer() noexcept
{
    static const char text[] = "erreur interne du serveur : réessayez dans un instant\n";
    MHD_Response* response =
        MHD_create_response_from_buffer(sizeof text - 1, const_cast<char*>(text), MHD_RESPMEM_PERSISTENT);
    if (response
        && (MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain; charset=utf-8") != MHD_YES
            || MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store") != MHD_YES
            || MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close") != MHD_YES)) {
        MHD_destroy_response(response);
        return nullptr;
    }
    return response;
}

// The context a request gets when its Exchange could not be made as its request line
// came: it is answered 500.
char lostExchange;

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
    // The entity tags of its If-None-Match lines, read with the rest of its head.
    std::string heldTags;
    // The headers are in: the request counts as under way for a stop.
    bool underWay = false;
    // Suspended while its sign is drawn; the render thread sets `outcome` (or
    // `outcomeLost` when it could not) and resumes.
    bool drawing = false;
    std::optional<SignOutcome> outcome;
    bool outcomeLost = false;
    // Answered with Connection: close.
    bool closing = false;
    // Kept until the answer has ended: the response points into its bytes.
    std::shared_ptr<const SignFile> file;
    int status = 0;
    std::size_t bodyBytes = 0;
    // What it is counted as: any route until it is routed.
    Route route = Route::Other;
};

void* HttpServer::onTarget(void*, const char* target, MHD_Connection*) noexcept
{
    try {
        auto exchange = std::make_unique<Exchange>();
        exchange->target = target ? target : "";
        return exchange.release();
    } catch (...) {
        logFailure("lecture d'une requête");
        return &lostExchange;
    }
}

MHD_Result HttpServer::onRequest(void* self, MHD_Connection* connection, const char*, const char* method,
                                 const char* version, const char*, std::size_t* uploadSize, void** context) noexcept
{
    auto& server = *static_cast<HttpServer*>(self);
    try {
        return server.serve(connection, method, version, uploadSize, context);
    } catch (...) {
        logFailure("réponse à une requête");
        return server.failed(connection, *context);
    }
}

MHD_Result HttpServer::failed(MHD_Connection* connection, void* context) noexcept
{
    auto* exchange = context == &lostExchange ? nullptr : static_cast<Exchange*>(context);
    // An answer queued, or a drawing under way, cannot be taken back: the connection
    // is closed.
    if (exchange && (exchange->status != 0 || exchange->drawing))
        return MHD_NO;
    MHD_Response* response = internalErrorAnswer();
    if (!response)
        return MHD_NO;
    if (exchange)
        exchange->status = MHD_HTTP_INTERNAL_SERVER_ERROR;
    const MHD_Result queued = MHD_queue_response(connection, MHD_HTTP_INTERNAL_SERVER_ERROR, response);
    MHD_destroy_response(response);
    return queued;
}

MHD_Result HttpServer::serve(MHD_Connection* connection, const char* method, const char* version,
                             std::size_t* uploadSize, void** context)
{
    if (*context == &lostExchange) {
        auto exchange = std::make_unique<Exchange>();
        *context = exchange.release();
        markUnderWay(connection, *static_cast<Exchange*>(*context));
        static_cast<Exchange*>(*context)->method = method ? method : "";
        return failed(connection, *context);
    }
    auto* exchange = static_cast<Exchange*>(*context);
    if (!exchange) {
        auto made = std::make_unique<Exchange>();
        *context = exchange = made.release();
    }
    if (!exchange->underWay) {
        markUnderWay(connection, *exchange);
        exchange->method = method ? method : "";
        exchange->head = exchange->method == MHD_HTTP_METHOD_HEAD;
        // A request that could be read two ways is refused, and nothing after it on
        // its connection read.
        const RequestHead head = headOf(connection, version, exchange->target);
        if (std::optional<Refusal> refusal = framingRefusal(head)) {
            exchange->closing = true;
            return refuse(connection, *exchange, *refusal);
        }
        exchange->heldTags = heldTags(head);
        // Answered at once, before any body is read: the library then closes the
        // connection instead of reading what was sent with it, however long.
        if (exchange->method != MHD_HTTP_METHOD_GET && !exchange->head)
            return refuse(connection, *exchange, methodRefusal());
        if (hasBody(connection))
            return route(connection, *exchange);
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
        if (exchange->outcomeLost) {
            exchange->drawing = false;
            throw std::bad_alloc();
        }
        if (!exchange->outcome)
            return MHD_YES;
        exchange->drawing = false;
        return answerOutcome(connection, *exchange, *exchange->outcome);
    }
    if (exchange->status != 0)
        return MHD_YES;
    return route(connection, *exchange);
}

void HttpServer::markUnderWay(MHD_Connection* connection, Exchange& exchange) noexcept
{
    // The headers are in.
    exchange.underWay = true;
    {
        const std::lock_guard lock(flightMutex_);
        ++inFlight_;
    }
    if (HeaderDeadline::Watch* watch = watchOf(connection))
        watch->headersIn();
}

MHD_Result HttpServer::route(MHD_Connection* connection, Exchange& exchange)
{
    const std::string_view target = originForm(exchange.target).value_or(exchange.target);
    if (target.size() > MaxTargetBytes)
        return refuse(connection, exchange, std::get<Refusal>(parseSignUrl(target)));
    const MHD_ConnectionInfo* header = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
    if (header && header->header_size > MaxHeaderBytes)
        return refuse(connection, exchange, headersTooLargeRefusal(MaxHeaderBytes));

    const std::string_view path = target.substr(0, target.find('?'));
    if (path == "/healthz") {
        exchange.route = Route::Health;
        return answerHealth(connection, exchange);
    }
    if (const Page* page = pages_.find(path)) {
        exchange.route = Route::Page;
        return answerPage(connection, exchange, *page);
    }
    if (path.starts_with(SharePathPrefix)) {
        exchange.route = Route::Share;
        return answerShare(connection, exchange, target);
    }
    if (path == OembedPath) {
        exchange.route = Route::Oembed;
        return answerOembed(connection, exchange, target);
    }
    // Asked by a client it is not for, it is an unknown address: nothing tells that it
    // exists.
    if (path == MetricsPath) {
        exchange.route = Route::Metrics;
        if (metricsAllowed(connection))
            return answerMetrics(connection, exchange);
    } else if (path.starts_with(SignPathPrefix)) {
        exchange.route = Route::Sign;
    }
    SignUrl parsed = parseSignUrl(target);
    if (const Refusal* refusal = std::get_if<Refusal>(&parsed))
        return refuse(connection, exchange, *refusal);
    return answerSign(connection, exchange, std::get<SignRequest>(parsed));
}

const std::string& HttpServer::heldTagsOf(const Exchange& exchange) { return exchange.heldTags; }

MHD_Result HttpServer::answerHealth(MHD_Connection* connection, Exchange& exchange)
{
    return send(connection, exchange, MHD_HTTP_OK, healthAnswer());
}

MHD_Result HttpServer::answerPage(MHD_Connection* connection, Exchange& exchange, const Page& page)
{
    const char* accepted = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_ACCEPT_ENCODING);
    const Page& form = servedForm(page, accepted ? accepted : "");
    const bool held = noneMatchHolds(exchange.heldTags, form.tag);
    Answer answer = held ? notModifiedAnswer(form.tag, form.cacheControl) : pageAnswer(form);
    answer.response = withFormHeaders(answer.response, form);
    return send(connection, exchange, held ? MHD_HTTP_NOT_MODIFIED : MHD_HTTP_OK, answer);
}

MHD_Result HttpServer::answerSign(MHD_Connection* connection, Exchange& exchange, const SignRequest& request)
{
    const SignFiles::Known known = signs_.know(request);
    if (known.refusal)
        return refuse(connection, exchange, *known.refusal);
    if (noneMatchHolds(exchange.heldTags, known.tag))
        return send(connection, exchange, MHD_HTTP_NOT_MODIFIED, notModifiedAnswer(known.tag, SignCacheControl));
    if (std::shared_ptr<const SignFile> file = signs_.cached(known.key)) {
        processMetrics().cacheHit();
        return answerOutcome(connection, exchange, SignOutcome(std::move(file)));
    }
    processMetrics().cacheMiss();

    // Suspended before the drawing is asked for, so that its end, on another thread,
    // always finds the connection suspended.
    exchange.drawing = true;
    MHD_suspend_connection(connection);
    Exchange* waiting = &exchange;
    bool queued = false;
    try {
        queued = signs_.make(request, known, [connection, waiting](const SignOutcome& outcome) noexcept {
            try {
                waiting->outcome = outcome;
            } catch (...) {
                waiting->outcomeLost = true;
            }
            MHD_resume_connection(connection);
        });
        if (!queued)
            exchange.outcome = busyRefusal();
    } catch (...) {
        exchange.outcomeLost = true;
    }
    if (!queued)
        MHD_resume_connection(connection);
    return MHD_YES;
}

MHD_Result HttpServer::answerOutcome(MHD_Connection* connection, Exchange& exchange, const SignOutcome& outcome)
{
    if (const Refusal* refusal = std::get_if<Refusal>(&outcome))
        return refuse(connection, exchange, *refusal);
    exchange.file = std::get<std::shared_ptr<const SignFile>>(outcome);
    return send(connection, exchange, MHD_HTTP_OK, signAnswer(*exchange.file));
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
    if (draining_ || exchange.closing)
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    exchange.status = status;
    exchange.bodyBytes = exchange.head ? 0 : answer.bodyBytes;
    const MHD_Result queued = MHD_queue_response(connection, unsigned(status), response);
    MHD_destroy_response(response);
    return queued;
}

void HttpServer::onEnded(void* self, MHD_Connection* connection, void** context,
                         MHD_RequestTerminationCode code) noexcept
{
    auto& server = *static_cast<HttpServer*>(self);
    auto* exchange = *context == &lostExchange ? nullptr : static_cast<Exchange*>(*context);
    if (!exchange) {
        if (*context)
            if (HeaderDeadline::Watch* watch = watchOf(connection))
                watch->answerEnded();
        *context = nullptr;
        return;
    }
    *context = nullptr;
    int status = exchange->status;
    if (status == 0)
        if (const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_HTTP_STATUS))
            status = int(info->http_status);
    // A request left before any answer was queued is not counted: it had none.
    if (status != 0)
        processMetrics().answered(exchange->route, status);
    if (!server.settings_.quiet) {
        const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - exchange->arrived).count();
        try {
            writeLogLine(requestLogLine(exchange->method, exchange->target, status,
                                        code == MHD_REQUEST_TERMINATED_COMPLETED_OK ? exchange->bodyBytes : 0,
                                        milliseconds));
        } catch (...) {
            logFailure("journal d'une requête");
        }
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
                              MHD_ConnectionNotificationCode code) noexcept
{
    auto& server = *static_cast<HttpServer*>(self);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        try {
            *socketContext = info ? server.deadline_.opened(info->connect_fd) : nullptr;
        } catch (...) {
            // A connection that no deadline watches is not kept: shut down, the library
            // closes it.
            logFailure("ouverture d'une connexion");
            *socketContext = nullptr;
            if (info)
                ::shutdown(info->connect_fd, SHUT_RDWR);
        }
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
