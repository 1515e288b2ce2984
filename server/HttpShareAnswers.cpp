// The answers that make a sign travel: its share page, for chats' link previews, and
// its oEmbed description.
#include "server/Answers.h"
#include "server/EntityTag.h"
#include "server/HttpServer.h"
#include "server/SharePage.h"

namespace server {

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
    const std::string root = rootFrom(target.substr(0, target.find('?')));
    const std::string html =
        sharePageHtml(std::get<SignRequest>(read), addressBaseOf(connection), root, script ? script->path : "");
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
    const bool held = noneMatchHolds(heldTagsOf(exchange), tag);
    Answer answer = held ? notModifiedAnswer(tag, PageCacheControl) : madeAnswer(body, contentType, tag, anyOrigin);
    // Without a public base, what the answer says depends on the Host it was asked by.
    if (answer.response && settings_.publicUrl.empty()
        && MHD_add_response_header(answer.response, MHD_HTTP_HEADER_VARY, MHD_HTTP_HEADER_HOST) != MHD_YES) {
        MHD_destroy_response(answer.response);
        answer.response = nullptr;
    }
    return send(connection, exchange, held ? MHD_HTTP_NOT_MODIFIED : MHD_HTTP_OK, answer);
}

} // namespace server
