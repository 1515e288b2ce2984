#pragma once
// The server's own files, compiled into the program: the sign maker page at /, the
// files it loads, the face table, the API's description and the share pages' script
// (made at build time from server/ and the face table of sign/). Each is read from the
// resources once, at start, with its gzip form where it has one.
#include <microhttpd.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// Files named by their content never change under their name: a browser keeps them.
inline constexpr const char* FingerprintedCacheControl = "public, max-age=31536000, immutable";

struct Page {
    std::string path;        // "/"
    std::string contentType; // "text/html; charset=utf-8"
    std::string bytes;
    std::string tag;         // the entity tag of the bytes
    const char* cacheControl;
    const char* encoding = nullptr;       // "gzip" for the compressed form
    std::shared_ptr<const Page> gzipped;  // the same file compressed, where it has one
    std::string resource;                 // "pancarte.js": its name before the build named it
};

class Pages {
public:
    // Reads every file of the table from the resources. Needs no Qt application object.
    static Pages load();
    // The page at a path (the query left out); nullptr for none.
    const Page* find(std::string_view path) const;
    // The page built from a resource ("renvoi.js"); nullptr for none.
    const Page* byResource(std::string_view resource) const;

private:
    std::vector<Page> pages_;
};

// Whether an Accept-Encoding header takes gzip (not refused by q=0).
bool acceptsGzip(std::string_view acceptEncoding);
// The form of a page to send to a client whose Accept-Encoding is given.
const Page& servedForm(const Page& page, std::string_view acceptEncoding);
// The answer `pageAnswer` or `notModifiedAnswer` made for `form`, with the headers
// that say its encoding and that it varies with Accept-Encoding.
// nullptr when a header cannot be added (the answer is then released).
MHD_Response* withFormHeaders(MHD_Response* answer, const Page& form);

} // namespace server
