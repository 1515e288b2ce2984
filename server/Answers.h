#pragma once
// The HTTP answers, with their headers: a sign's file, a page, 304, and the refusals
// with their short French texts.
#include "server/Pages.h"
#include "server/SignFile.h"
#include "server/SignUrl.h"

#include <microhttpd.h>

#include <string>

namespace server {

// Signs never change under their address: a year, and no revalidation.
inline constexpr const char* SignCacheControl = "public, max-age=31536000, immutable";
// Pages change with the program: always revalidated (their tag answers 304).
inline constexpr const char* PageCacheControl = "no-cache";
// The page and what it loads come from this server alone.
inline constexpr const char* PageSecurityPolicy = "default-src 'self'";
// Signs and the JSON answers are public and carry no credentials: any site's script may
// read them.
inline constexpr const char* AnyOrigin = "*";
// What a client waits before asking again when the render queue is full.
inline constexpr const char* RetryAfterSeconds = "1";

// A new response (MHD_destroy_response after queuing it), or nullptr when there is no
// memory for it, and the bytes of its body, as the request log counts them.
struct Answer {
    MHD_Response* response = nullptr;
    std::size_t bodyBytes = 0;
};

// Each returns a new answer.

// The sign's bytes, which must outlive the response (the caller keeps `file` until the
// request has ended).
Answer signAnswer(const SignFile& file);
// A page of the server (its bytes live as long as the Pages).
Answer pageAnswer(const Page& page);
// A text made for the request (a share page, an oEmbed answer), copied into the answer,
// with its tag and PageCacheControl; `anyOrigin` adds Access-Control-Allow-Origin: *.
Answer madeAnswer(const std::string& body, const char* contentType, const std::string& tag, bool anyOrigin);
// 304 for a tag that the client holds.
Answer notModifiedAnswer(const std::string& tag, const char* cacheControl);
// "ok", for load balancers.
Answer healthAnswer();
// The metrics' text (copied), never kept by a cache.
Answer metricsAnswer(const std::string& text, const char* contentType);
// The refusal's text as text/plain; 405 says which methods are allowed, 503 when to
// come back.
Answer refusalAnswer(const Refusal& refusal);

// The refusals the HTTP layer makes itself.
Refusal methodRefusal();
Refusal headersTooLargeRefusal(std::size_t maxBytes);
Refusal busyRefusal();

// "image/png", ... and "Image01.png", ...
const char* contentTypeOf(sign::ExportFormat format);

} // namespace server
