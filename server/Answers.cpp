/*
 * Builds the library response and the body's byte count for each outcome of a request: a sign, a
 * page, a text made on the spot, a 304 or a refusal. Bytes that outlive the response are lent to
 * the library through fixedBytes, while text made for one request is copied. Headers go on through
 * withHeaders, which turns a failure into a null response. The byte count is filled in even then,
 * so a caller has to test the response itself. The HTTP status is not part of an Answer, so
 * whoever queues it supplies the code.
 */
#include "server/Answers.h"

#include <string_view>

namespace server {

namespace {

// Takes over the response: when a header cannot be added it is destroyed and nullptr comes back,
// so the caller must use only the returned pointer. A null input passes straight through, which
// lets creating calls be nested here, and calls be chained, without a check between them. The
// library copies names and values, so they may be temporaries.
MHD_Response* withHeaders(MHD_Response* response, std::initializer_list<std::pair<const char*, const char*>> headers)
{
    if (!response)
        return nullptr;
    for (const auto& [name, value] : headers) {
        if (MHD_add_response_header(response, name, value) != MHD_YES) {
            MHD_destroy_response(response);
            return nullptr;
        }
    }
    return response;
}

// Lends the bytes without a copy: the library neither changes nor frees them, which is why the
// const can be cast away, and they must stay in place until the response is destroyed.
MHD_Response* fixedBytes(const void* data, std::size_t size)
{
    return MHD_create_response_from_buffer(size, const_cast<void*>(data), MHD_RESPMEM_PERSISTENT);
}

} // namespace

const char* contentTypeOf(sign::ExportFormat format)
{
    switch (format) {
    case sign::ExportFormat::Gif: return "image/gif";
    case sign::ExportFormat::Png: return "image/png";
    case sign::ExportFormat::Jpg: return "image/jpeg";
    case sign::ExportFormat::Bmp: return "image/bmp";
    case sign::ExportFormat::Webp: return "image/webp";
    }
    // Reached by a value that no case names; there is no default label, so a compiler can warn
    // about an unhandled format.
    return "application/octet-stream";
}

Answer signAnswer(const SignFile& file)
{
    // "inline" lets a browser show the picture in place, and the file name is the one proposed
    // when it is saved.
    const std::string disposition = std::string("inline; filename=\"") + sign::exportFileName(file.format) + "\"";
    return {withHeaders(fixedBytes(file.bytes.data(), file.bytes.size()),
                       {{MHD_HTTP_HEADER_CONTENT_TYPE, contentTypeOf(file.format)},
                        {MHD_HTTP_HEADER_ETAG, file.tag.c_str()},
                        {MHD_HTTP_HEADER_CACHE_CONTROL, SignCacheControl},
                        {MHD_HTTP_HEADER_ACCESS_CONTROL_ALLOW_ORIGIN, AnyOrigin},
                        {"X-Content-Type-Options", "nosniff"},
                        {"Content-Disposition", disposition.c_str()}}),
            file.bytes.size()};
}

namespace {

// A page of ours or an answer made for one request: its type, its tag, how long it keeps
// and the page's rules; open to every origin where it is public data.
Answer documentAnswer(MHD_Response* body, std::size_t bodyBytes, const char* contentType, const std::string& tag,
                      const char* cacheControl, bool anyOrigin)
{
    MHD_Response* response = withHeaders(body, {{MHD_HTTP_HEADER_CONTENT_TYPE, contentType},
                                                {MHD_HTTP_HEADER_ETAG, tag.c_str()},
                                                {MHD_HTTP_HEADER_CACHE_CONTROL, cacheControl},
                                                {"Content-Security-Policy", PageSecurityPolicy},
                                                {"X-Content-Type-Options", "nosniff"}});
    if (anyOrigin)
        response = withHeaders(response, {{MHD_HTTP_HEADER_ACCESS_CONTROL_ALLOW_ORIGIN, AnyOrigin}});
    return {response, bodyBytes};
}

} // namespace

Answer pageAnswer(const Page& page)
{
    // The type is matched as a prefix, so one with a parameter, such as "application/json;
    // charset=utf-8", is opened to every origin too.
    return documentAnswer(fixedBytes(page.bytes.data(), page.bytes.size()), page.bytes.size(),
                          page.contentType.c_str(), page.tag, page.cacheControl,
                          std::string_view(page.contentType).starts_with("application/json"));
}

Answer madeAnswer(const std::string& body, const char* contentType, const std::string& tag, bool anyOrigin)
{
    // The body may be gone as soon as this returns, hence the copy.
    return documentAnswer(
        MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY),
        body.size(), contentType, tag, PageCacheControl, anyOrigin);
}

Answer notModifiedAnswer(const std::string& tag, const char* cacheControl)
{
    // A 304 has no body, but it repeats the tag and the cache rule so that a cache can refresh the
    // copy it holds.
    return {withHeaders(fixedBytes("", 0),
                        {{MHD_HTTP_HEADER_ETAG, tag.c_str()}, {MHD_HTTP_HEADER_CACHE_CONTROL, cacheControl}}),
            0};
}

Answer healthAnswer()
{
    static constexpr std::string_view ok = "ok\n";
    return {withHeaders(fixedBytes(ok.data(), ok.size()), {{MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain; charset=utf-8"},
                                                           {MHD_HTTP_HEADER_CACHE_CONTROL, "no-store"}}),
            ok.size()};
}

Answer metricsAnswer(const std::string& text, const char* contentType)
{
    return {withHeaders(MHD_create_response_from_buffer(text.size(), const_cast<char*>(text.data()),
                                                        MHD_RESPMEM_MUST_COPY),
                        {{MHD_HTTP_HEADER_CONTENT_TYPE, contentType}, {MHD_HTTP_HEADER_CACHE_CONTROL, "no-store"}}),
            text.size()};
}

Answer refusalAnswer(const Refusal& refusal)
{
    // The newline is added before the size is taken, so bodyBytes counts it.
    const std::string text = refusal.text + "\n";
    MHD_Response* response = withHeaders(
        MHD_create_response_from_buffer(text.size(), const_cast<char*>(text.data()), MHD_RESPMEM_MUST_COPY),
        {{MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain; charset=utf-8"},
         {MHD_HTTP_HEADER_CACHE_CONTROL, "no-store"},
         {"X-Content-Type-Options", "nosniff"}});
    if (response && refusal.status == MHD_HTTP_METHOD_NOT_ALLOWED)
        response = withHeaders(response, {{MHD_HTTP_HEADER_ALLOW, "GET, HEAD"}});
    if (response && refusal.status == MHD_HTTP_SERVICE_UNAVAILABLE)
        response = withHeaders(response, {{MHD_HTTP_HEADER_RETRY_AFTER, RetryAfterSeconds}});
    return {response, text.size()};
}

// The 405 status is what makes refusalAnswer add the Allow header, whose methods must agree with
// this text.
Refusal methodRefusal()
{
    return {MHD_HTTP_METHOD_NOT_ALLOWED, "méthode refusée : ce serveur ne répond qu'à GET et HEAD"};
}

Refusal headersTooLargeRefusal(std::size_t maxBytes)
{
    return {MHD_HTTP_REQUEST_HEADER_FIELDS_TOO_LARGE, "en-têtes trop longs : " + std::to_string(maxBytes) + " octets au plus"};
}

// The 503 status is what makes refusalAnswer add Retry-After.
Refusal busyRefusal()
{
    return {MHD_HTTP_SERVICE_UNAVAILABLE, "trop de pancartes en attente : réessayez dans un instant"};
}

} // namespace server
