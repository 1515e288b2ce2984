#pragma once
// What a request's head must be before anything of it is believed: one way to tell
// where it ends, no header folded onto another line, a version this server speaks, a
// Host where HTTP/1.1 needs one, no control character in a header, a target in origin
// form. A request that a proxy in front could read otherwise than the server (a body
// taken for the next request) is refused, and its connection closed.
#include "server/SignUrl.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

struct RequestHead {
    std::string_view version; // "HTTP/1.1"
    std::string_view target;  // as it came on the request line
    // Names and values as the HTTP library read them, with their lengths (a value may
    // hold a NUL).
    std::vector<std::pair<std::string_view, std::string_view>> headers;
    // A header line was continued on the next (obsolete folding).
    bool folded = false;
};

// A 400 with its French text, or nothing when the head is sound.
std::optional<Refusal> framingRefusal(const RequestHead& head);

// The target in origin form ("/signe/..."): an absolute-form target
// ("http://host:port/signe/...?q") is taken as its path and query, as HTTP/1.1 servers
// must accept it; nullopt for any other form.
std::optional<std::string_view> originForm(std::string_view target);

// The entity tags of every If-None-Match line of the head, as one list ("", none).
std::string heldTags(const RequestHead& head);

} // namespace server
