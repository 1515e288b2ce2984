/*
 * Loads the sign maker page's files from the program's resources and chooses the form of each to
 * send. Pages::load reads the build's list first, then makes one Page per table entry, with a gzip
 * form attached when the resources hold one. To answer a request, a page is looked up by path,
 * servedForm picks the plain or gzip form from the Accept-Encoding header, and withFormHeaders
 * marks the response to match that form.
 */
#include "server/Pages.h"

#include "server/Answers.h"
#include "server/EntityTag.h"
#include "sign/Errors.h"

#include <QFile>

#include <algorithm>
#include <cctype>
#include <sstream>

// Outside any namespace, as the resources' own function is.
static void initPagesResources() { Q_INIT_RESOURCE(pages); }

namespace server {

namespace {

// Every file the page build makes, by its resource name, and what it is; where each is
// served comes from the build's list, since most names hold their content's digest.
struct PageSource {
    const char* resource;
    const char* contentType;
    // True when the served name holds a digest of the content; load chooses the Cache-Control from
    // it.
    bool fingerprinted;
};
// Each name must be both in the resources and in the build's list: load throws if either lacks it.
const PageSource PageTable[] = {
    {"index.html", "text/html; charset=utf-8", false},
    {"pancarte.css", "text/css; charset=utf-8", true},
    {"pancarte.js", "text/javascript; charset=utf-8", true},
    {"planche.jpg", "image/jpeg", true},
    {"icone.png", "image/png", true},
    {"visages.json", "application/json", false},
    {"openapi.json", "application/json", false},
    {"renvoi.js", "text/javascript; charset=utf-8", true},
};

// An optional file that is absent comes back empty, which load takes to mean there is no gzip
// form.
QByteArray resource(const std::string& name, bool required)
{
    QFile file(QString::fromStdString(":/pages/" + name));
    if (!file.open(QIODevice::ReadOnly)) {
        if (required)
            throw sign::Exception("Fichier de la page absent du programme : " + name);
        return {};
    }
    return file.readAll();
}

std::string servedPath(const std::string& names, const std::string& resourceName)
{
    // The tab belongs to the key, so a name that merely begins another cannot match it. The line
    // "index.html", tab, "/" gives "/".
    const std::string key = resourceName + "\t";
    std::istringstream lines(names);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key, 0) == 0)
            return line.substr(key.size());
    throw sign::Exception("Fichier de la page absent de la liste du programme : " + resourceName);
}

bool sameLetters(std::string_view a, std::string_view b)
{
    // The casts matter: tolower is undefined for a negative char, which a header byte above 127
    // may be. With both ends given, texts of different lengths are unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); });
}

// A weight of zero ("q=0", "q=0.000") refuses the coding.
bool refusedByWeight(std::string_view parameters)
{
    // The text starts at the semicolon, so the first parameter is empty and skipped: ";q=0" gives
    // "", then "q=0".
    for (std::size_t at = 0; at <= parameters.size();) {
        const std::size_t end = std::min(parameters.find(';', at), parameters.size());
        const std::string_view parameter = trimmed(parameters.substr(at, end - at));
        if (parameter.size() >= 2 && sameLetters(parameter.substr(0, 2), "q=")) {
            const std::string_view weight = parameter.substr(2);
            // Only zeros and dots mean zero: "0.000" refuses, "0.5" does not because of its 5. An
            // empty weight does not refuse.
            return !weight.empty() && weight.find_first_not_of("0.") == std::string_view::npos;
        }
        at = end + 1;
    }
    return false;
}

} // namespace

// "br, gzip;q=0" passes over br, then finds gzip refused and gives false. An empty header names no
// coding and also gives false, so the plain form is sent.
bool acceptsGzip(std::string_view acceptEncoding)
{
    for (std::size_t at = 0; at <= acceptEncoding.size();) {
        const std::size_t end = std::min(acceptEncoding.find(',', at), acceptEncoding.size());
        const std::string_view coding = acceptEncoding.substr(at, end - at);
        // Without a semicolon this is the coding's length, so the substr for the parameters gives
        // an empty text; npos there would throw.
        const std::size_t semicolon = std::min(coding.find(';'), coding.size());
        const std::string_view name = trimmed(coding.substr(0, semicolon));
        if (sameLetters(name, "gzip") || sameLetters(name, "x-gzip") || name == "*")
            return !refusedByWeight(coding.substr(semicolon));
        at = end + 1;
    }
    return false;
}

const Page& servedForm(const Page& page, std::string_view acceptEncoding)
{
    // Returns a reference, not a copy: the page must outlive its use.
    return page.gzipped && acceptsGzip(acceptEncoding) ? *page.gzipped : page;
}

// Takes charge of the response: if a header cannot be added it is destroyed and null returned, so
// the caller must go on with the result and not with the pointer it passed. A null response passes
// straight through.
MHD_Response* withFormHeaders(MHD_Response* answer, const Page& form)
{
    if (!answer)
        return nullptr;
    bool added = true;
    if (form.encoding)
        added = MHD_add_response_header(answer, MHD_HTTP_HEADER_CONTENT_ENCODING, form.encoding) == MHD_YES;
    // Both forms of a page have a gzip form or neither has; the plain one says so too.
    if (added && (form.encoding || form.gzipped))
        added = MHD_add_response_header(answer, MHD_HTTP_HEADER_VARY, MHD_HTTP_HEADER_ACCEPT_ENCODING) == MHD_YES;
    if (!added) {
        MHD_destroy_response(answer);
        return nullptr;
    }
    return answer;
}

Pages Pages::load()
{
    // Must come before the first read: resources linked from a static library are not registered
    // by themselves.
    initPagesResources();
    const QByteArray list = resource("noms", true);
    const std::string names(list.constData(), std::size_t(list.size()));
    Pages out;
    for (const PageSource& source : PageTable) {
        const QByteArray bytes = resource(source.resource, true);
        // A fingerprinted path changes with its bytes, so a kept copy cannot go stale; index.html
        // and the two JSON files keep their paths when their content changes.
        const char* cacheControl = source.fingerprinted ? FingerprintedCacheControl : PageCacheControl;
        Page page{servedPath(names, source.resource), source.contentType,
                  std::string(bytes.constData(), std::size_t(bytes.size())), {}, cacheControl, nullptr, nullptr};
        page.tag = contentTag(page.bytes);
        page.resource = source.resource;
        if (const QByteArray gz = resource(std::string(source.resource) + ".gz", false); !gz.isEmpty()) {
            auto gzipped = std::make_shared<Page>(
                Page{page.path, page.contentType, std::string(gz.constData(), std::size_t(gz.size())), {}, cacheControl, "gzip", nullptr});
            // Tagged from the compressed bytes, apart from the plain form's tag, as the two forms
            // are different bytes under one path.
            gzipped->tag = contentTag(gzipped->bytes);
            page.gzipped = std::move(gzipped);
        }
        out.pages_.push_back(std::move(page));
    }
    return out;
}

// The pointer leads into pages_, so it is good only while this object and its list stay as they
// are; null when nothing matches.
const Page* Pages::byResource(std::string_view resource) const
{
    for (const Page& page : pages_)
        if (page.resource == resource)
            return &page;
    return nullptr;
}

// The path must match exactly, leading slash included: "/" finds index.html, while "/index.html"
// finds nothing.
const Page* Pages::find(std::string_view path) const
{
    for (const Page& page : pages_)
        if (page.path == path)
            return &page;
    return nullptr;
}

} // namespace server
