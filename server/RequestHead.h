#pragma once
// What the server reads of a request's headers, through libmicrohttpd: whether it
// carries a body, and its head as the framing rules (and the entity tags) see it.
// Each throws std::bad_alloc when memory runs out, on this side of the library.
#include "server/Framing.h"

#include <microhttpd.h>

#include <string>
#include <string_view>

namespace server {

// Whether the request says it has a body (a Content-Length other than 0, or a
// Transfer-Encoding).
bool hasBody(MHD_Connection* connection);
// The request's head: its version, its target and every header with its length.
RequestHead headOf(MHD_Connection* connection, const char* version, std::string_view target);

} // namespace server
