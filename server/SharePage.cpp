/*
 * Builds the two answers that let a chat unfold a sign: the HTML share page and the oEmbed JSON.
 * addressBase, fed by ownHostNames, chooses the base that the other functions take; an empty one
 * makes the addresses they write relative. The page's discovery link carries the share address in
 * url=, which readOembedQuery reads back against the same base, giving the request that oembedJson
 * describes. The sign's words are escaped only where they are written into the HTML or JSON, so
 * they are never escaped twice.
 */
#include "server/SharePage.h"

#include "server/UrlText.h"

#include <microhttpd.h>

#include <algorithm>
#include <cctype>
#include <optional>

namespace server {

namespace {

const char* const ProviderName = "Vesk-Mivalys2";

bool sameLetters(std::string_view a, std::string_view b)
{
    // With both ends given, ranges of different lengths are unequal, so "localhost:80" does not
    // match "localhost:8080". The casts matter because tolower is undefined for negative values
    // other than EOF.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); });
}

// A query value: everything but the unreserved characters is %XX, & and = too.
std::string queryValue(std::string_view text)
{
    static const char Hex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps the two halves of a byte within 0 to 15, the indexes of Hex: the
    // UTF-8 bytes of é become %C3%A9.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 15];
        }
    }
    return out;
}

std::string pngTarget(const SignRequest& request)
{
    SignRequest png = request;
    png.format = sign::ExportFormat::Png;
    return canonicalTarget(png);
}

void metaTag(std::string& html, const char* attribute, const char* name, std::string_view content)
{
    // Only the content is escaped; attribute and name are written as they stand, so they must be
    // plain literals.
    html += std::string("<meta ") + attribute + "=\"" + name + "\" content=\"" + htmlEscaped(content) + "\">\n";
}

// A query's value for `key`, percent-decoded; nullopt when absent or malformed.
std::optional<std::string> queryParameter(std::string_view query, std::string_view key)
{
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const std::size_t eq = pair.find('=');
        // Keys are decoded before they are compared, so "%75rl=" counts as url. A malformed key
        // equals nothing and is passed over. The first matching key decides, even when its value
        // is malformed.
        if (percentDecoded(pair.substr(0, eq)) != std::string(key))
            continue;
        // No + for a space: a sign's address may hold a + of its own.
        return percentDecoded(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
    }
    return std::nullopt;
}

} // namespace

std::vector<std::string> ownHostNames(std::string_view listenHost, int port)
{
    const std::string suffix = ":" + std::to_string(port);
    std::vector<std::string> out;
    const bool any = listenHost == "0.0.0.0" || listenHost == "[::]";
    const bool loopback = listenHost.starts_with("127.") || listenHost == "[::1]";
    // An any-address is a place to listen, not a name a client asks for, so it is left out and
    // only the loopback names stand for it.
    if (!any)
        out.push_back(std::string(listenHost) + suffix);
    if (any || loopback) {
        out.push_back("localhost" + suffix);
        out.push_back((listenHost.starts_with("[") ? "[::1]" : "127.0.0.1") + suffix);
    }
    return out;
}

std::string addressBase(std::string_view publicUrl, std::string_view host, const std::vector<std::string>& ownHosts)
{
    if (!publicUrl.empty())
        return std::string(publicUrl);
    for (const std::string& own : ownHosts)
        if (sameLetters(own, host))
            return "http://" + own;
    return {};
}

std::string sharePageHtml(const SignRequest& request, std::string_view base, std::string_view root,
                          std::string_view scriptPath)
{
    // A path of the server ("/signe/...") from the page's own place, below a root that
    // may be a proxy's prefix; and as an absolute address, after the public base.
    const auto relative = [&](std::string_view path) {
        // The root from rootFrom ends with a slash, so the path gives up its first one: "../../"
        // and "/signe/22/Salut.png" make "../../signe/22/Salut.png".
        return std::string(root).append(path.starts_with('/') ? path.substr(1) : path);
    };
    const auto written = [&](std::string_view path) {
        return base.empty() ? relative(path) : std::string(base).append(path);
    };
    const std::string title = titleOf(request);
    const std::string description = descriptionOf(request);
    const std::string shareAddress = written(shareTarget(request));
    const std::string picture = written(pngTarget(request));
    const PictureSize size = pictureSizeOf(request);
    // The address oEmbed is asked about is read by this server: without a base, the
    // path as it sees it, whatever prefix the reader's address has.
    const std::string oembed = written(OembedPath) + "?url=" + queryValue(std::string(base) + shareTarget(request))
                               + "&format=json";

    std::string html = "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n";
    html += "<title>" + htmlEscaped(title) + " — pancarte</title>\n";
    html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    metaTag(html, "name", "description", description);
    metaTag(html, "property", "og:type", "website");
    metaTag(html, "property", "og:site_name", ProviderName);
    metaTag(html, "property", "og:locale", "fr_FR");
    metaTag(html, "property", "og:title", title);
    metaTag(html, "property", "og:description", description);
    metaTag(html, "property", "og:url", shareAddress);
    metaTag(html, "property", "og:image", picture);
    metaTag(html, "property", "og:image:type", "image/png");
    metaTag(html, "property", "og:image:width", std::to_string(size.width));
    metaTag(html, "property", "og:image:height", std::to_string(size.height));
    metaTag(html, "property", "og:image:alt", description);
    metaTag(html, "name", "twitter:card", "summary_large_image");
    metaTag(html, "name", "twitter:title", title);
    metaTag(html, "name", "twitter:description", description);
    metaTag(html, "name", "twitter:image", picture);
    html += "<link rel=\"canonical\" href=\"" + htmlEscaped(shareAddress) + "\">\n";
    html += "<link rel=\"alternate\" type=\"application/json+oembed\" href=\"" + htmlEscaped(oembed) + "\" title=\""
            + htmlEscaped(title) + "\">\n";
    // Script and picture use the relative form even when a base is known, so the browser fetches
    // them by the same host and prefix as the page.
    html += "<script src=\"" + htmlEscaped(relative(scriptPath)) + "\" defer></script>\n</head>\n<body>\n<main>\n";
    html += "<h1>" + htmlEscaped(title) + "</h1>\n";
    html += "<p><img src=\"" + htmlEscaped(relative(pngTarget(request))) + "\" width=\"" + std::to_string(size.width)
            + "\" height=\"" + std::to_string(size.height) + "\" alt=\"" + htmlEscaped(description) + "\"></p>\n";
    // The fragment directly follows the root, as in "../../#22/Salut", so the server is asked for
    // its root alone and the sign stays in the browser.
    html += "<p><a id=\"ouvrir\" href=\"" + htmlEscaped(std::string(root) + makerFragment(request))
            + "\">Ouvrir cette pancarte dans le faiseur de pancartes</a></p>\n";
    html += "</main>\n</body>\n</html>\n";
    return html;
}

SignUrl readOembedQuery(std::string_view query, std::string_view base)
{
    const std::optional<std::string> format = queryParameter(query, "format");
    // A request without a format is answered as json.
    if (format && *format != "json")
        return Refusal{MHD_HTTP_NOT_IMPLEMENTED, "format d'oEmbed non pris en charge : seul format=json est servi"};
    const std::optional<std::string> url = queryParameter(query, "url");
    if (!url || url->empty())
        return Refusal{MHD_HTTP_BAD_REQUEST, "oEmbed attend url=, l'adresse d'une pancarte de ce serveur"};
    // With an empty base, url must be a bare path such as "/pancarte/22/Salut", which is what
    // sharePageHtml writes in that case.
    SignUrl read = signOfAddress(*url, base);
    const auto* request = std::get_if<SignRequest>(&read);
    if (!request)
        return read;
    const PictureSize size = pictureSizeOf(*request);
    for (const auto& [key, side] : {std::pair{"maxwidth", size.width}, std::pair{"maxheight", size.height}}) {
        const std::optional<std::string> bound = queryParameter(query, key);
        if (!bound)
            continue;
        // At most eight digits pass, so 99999999 is the largest value and stoi can neither throw
        // nor overflow. A bound that is not such a number is ignored, not refused.
        const bool number = !bound->empty() && bound->size() < 9
                            && std::all_of(bound->begin(), bound->end(), [](char c) { return c >= '0' && c <= '9'; });
        // The picture is not shrunk to fit: for a side of 200, a bound of 200 passes and 199 is
        // refused.
        if (number && std::stoi(*bound) < side)
            return Refusal{MHD_HTTP_NOT_FOUND, std::string(key) + " est plus petit que la pancarte ("
                                                   + std::to_string(size.width) + " × " + std::to_string(size.height)
                                                   + " pixels)"};
    }
    return read;
}

std::string oembedJson(const SignRequest& request, std::string_view base)
{
    const PictureSize size = pictureSizeOf(request);
    SignRequest picture = request;
    // Share addresses name the PNG, so another format comes only from a sign's own address. Bmp
    // alone is replaced, in the copy; the rest keep theirs.
    if (picture.format == sign::ExportFormat::Bmp)
        picture.format = sign::ExportFormat::Png;
    // /oembed is at the root: without a base, the root is "./" from there.
    const std::string root = base.empty() ? "./" : std::string(base) + "/";
    return "{\"version\":\"1.0\",\"type\":\"photo\",\"url\":\""
           + jsonEscaped(root + canonicalTarget(picture).substr(1))
           + "\",\"width\":" + std::to_string(size.width) + ",\"height\":" + std::to_string(size.height)
           + ",\"title\":\"" + jsonEscaped(titleOf(request)) + "\",\"provider_name\":\"" + ProviderName
           + "\",\"provider_url\":\"" + jsonEscaped(root) + "\"}\n";
}

} // namespace server
