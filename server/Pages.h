#pragma once
// The server's own files, compiled into the program: the sign maker page at / and the
// files it loads (server/page/, the window's face sheet). Each is read from the
// resources once, at start.
#include <string>
#include <string_view>
#include <vector>

namespace server {

struct Page {
    std::string path;        // "/"
    std::string contentType; // "text/html; charset=utf-8"
    std::string bytes;
    std::string tag;         // the entity tag of the bytes
};

class Pages {
public:
    // Reads every file of the table from the resources. Needs no Qt application object.
    static Pages load();
    // The page at a path (the query left out); nullptr for none.
    const Page* find(std::string_view path) const;
    const std::vector<Page>& all() const { return pages_; }

private:
    std::vector<Page> pages_;
};

} // namespace server
