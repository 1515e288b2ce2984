/*
 * Judges a request's head before it is used, and reads its target and held tags. framingRefusal
 * checks the version, the target and the folding, then each header, and only then the counts
 * gathered on the way; the first fault found decides the text. It calls originForm just to learn
 * whether the target has an accepted form, so a caller that needs the path calls originForm again.
 */
#include "server/Framing.h"

#include <algorithm>
#include <cctype>

namespace server {

namespace {

constexpr int BadRequest = 400;

bool sameName(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters of b as a has. The
    // casts are needed since std::tolower is undefined for negative values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool startsWithName(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && sameName(text.substr(0, prefix.size()), prefix);
}

// Controls other than the tab, which a value may hold.
bool holdsControl(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7f;
    });
}

// An empty value, a sign or a list such as "5, 5" fails, so a Content-Length that readers could
// take differently is refused.
bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Refusal refusal(const char* text) { return Refusal{BadRequest, text}; }

} // namespace

// Joins repeated lines with commas, the form noneMatchHolds splits: lines "a" and "b" become "a",
// "b".
std::string heldTags(const RequestHead& head)
{
    std::string tags;
    for (const auto& [name, value] : head.headers) {
        if (!sameName(name, "If-None-Match"))
            continue;
        tags += tags.empty() ? "" : ", ";
        tags += value;
    }
    return tags;
}

// The result is a view into the target, or the literal "/", so it must not outlive the target's
// characters.
std::optional<std::string_view> originForm(std::string_view target)
{
    if (!target.empty() && target.front() == '/')
        return target;
    std::string_view rest;
    if (startsWithName(target, "http://"))
        rest = target.substr(7);
    else if (startsWithName(target, "https://"))
        rest = target.substr(8);
    else
        return std::nullopt;
    const std::size_t pathAt = rest.find_first_of("/?");
    const std::string_view authority = rest.substr(0, pathAt);
    // A target with no host, or with user information before an '@', is refused.
    if (authority.empty() || authority.find('@') != std::string_view::npos)
        return std::nullopt;
    if (pathAt == std::string_view::npos)
        return std::string_view("/");
    // "http://host?q" names the root with a query; the root's own address is then "/".
    if (rest[pathAt] == '?')
        return std::string_view("/");
    return rest.substr(pathAt);
}

std::optional<Refusal> framingRefusal(const RequestHead& head)
{
    if (head.version != "HTTP/1.1" && head.version != "HTTP/1.0")
        return refusal("version de HTTP refusée : ce serveur ne parle que HTTP/1.0 et HTTP/1.1");
    // The tab is looked for here because holdsControl lets it through.
    if (head.target.find_first_of(" \t") != std::string_view::npos || holdsControl(head.target)
        || !originForm(head.target))
        return refusal("cible de la requête malformée");
    if (head.folded)
        return refusal("en-tête replié sur plusieurs lignes : refusé");
    int lengths = 0, transfers = 0, hosts = 0;
    for (const auto& [name, value] : head.headers) {
        if (holdsControl(name) || holdsControl(value))
            return refusal("caractère de contrôle dans un en-tête de la requête");
        // A blank before the colon makes a name that one reader trims and another
        // does not.
        if (name.empty() || name.find_first_of(" \t") != std::string_view::npos)
            return refusal("nom d'en-tête malformé dans la requête");
        // A framing header's name with more after it is what a folded line leaves,
        // or a name made to be taken for it: either way no reader agrees on it.
        for (const std::string_view framing : {"Content-Length", "Transfer-Encoding"})
            if (startsWithName(name, framing) && name.size() > framing.size())
                return refusal("requête ambiguë : en-tête de longueur ou de codage malformé");
        if (sameName(name, "Content-Length")) {
            ++lengths;
            if (!allDigits(value))
                return refusal("Content-Length malformé");
        } else if (sameName(name, "Transfer-Encoding")) {
            ++transfers;
        } else if (sameName(name, "Host")) {
            ++hosts;
        }
    }
    if (lengths > 1)
        return refusal("requête ambiguë : plusieurs Content-Length");
    // With both headers present, one reader could end the body by the length and another by the
    // coding.
    if (lengths > 0 && transfers > 0)
        return refusal("requête ambiguë : Content-Length et Transfer-Encoding ensemble");
    if (transfers > 1)
        return refusal("requête ambiguë : plusieurs Transfer-Encoding");
    // HTTP/1.0 may leave Host out, but two are refused in either version.
    if (hosts > 1 || (hosts == 0 && head.version == "HTTP/1.1"))
        return refusal("requête HTTP/1.1 sans en-tête Host, ou avec plusieurs");
    return std::nullopt;
}

} // namespace server
