// libFuzzer target for the sign server's reading of an address. Any target, read as a
// sign's address and as a share address, must give a sign that the window could make,
// whose canonical address reads back as the same sign, or a refusal with a status of its
// own and a short text that is UTF-8 without control characters; the share page made
// for it holds nothing of the request unescaped; read as an oEmbed query, it gives one of
// our signs or a refusal. The same bytes as a request's target and head: an origin form
// that is the target's own path, and a framing refusal that is a 400 with a clean text.
// A crash, a sanitizer report or a stray exception is a find.
#include "server/Framing.h"
#include "server/SharePage.h"
#include "server/SignUrl.h"
#include "server/UrlText.h"
#include "sign/Enlarge.h"
#include "sign/FaceTable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

void checkFraming(std::string_view bytes)
{
    if (const std::optional<std::string_view> origin = server::originForm(bytes)) {
        if (origin->empty() || origin->front() != '/')
            __builtin_trap();
        if (*origin != "/" && bytes.substr(bytes.size() - origin->size()) != *origin)
            __builtin_trap();
    }
    // The bytes as header lines, "name:value", one a line.
    server::RequestHead head;
    head.version = bytes.size() % 2 ? "HTTP/1.1" : "HTTP/1.0";
    head.target = "/";
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
        const std::string_view line = bytes.substr(at, end - at);
        const std::size_t colon = line.find(':');
        head.headers.emplace_back(line.substr(0, colon), colon == std::string_view::npos ? "" : line.substr(colon + 1));
        at = end + 1;
    }
    if (const std::optional<server::Refusal> refusal = server::framingRefusal(head)) {
        if (refusal->status != 400 || refusal->text.empty() || !server::utf16FromUtf8(refusal->text))
            __builtin_trap();
    }
}

// Whether the target's path lies under `prefix` (the query is not looked at).
bool isUnder(std::string_view target, std::string_view prefix)
{
    return target.substr(0, target.find('?')).starts_with(prefix);
}

void checkRefusal(const server::Refusal& refusal, std::size_t size)
{
    if (refusal.status != 400 && refusal.status != 404 && refusal.status != 414)
        __builtin_trap();
    if ((size > server::MaxTargetBytes) != (refusal.status == 414))
        __builtin_trap();
    if (refusal.text.empty() || refusal.text.size() > 400 || !server::utf16FromUtf8(refusal.text))
        __builtin_trap();
    for (char c : refusal.text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            __builtin_trap();
}

void checkSign(const server::SignRequest& sign)
{
    if (!sign::findFace(sign.face) || sign.scale < sign::MinScale || sign.scale > sign::MaxScale)
        __builtin_trap();
    for (std::size_t i = 0; i < sign.lines.size(); ++i) {
        const std::u16string& line = sign.lines[i];
        if (line.size() > std::size_t(sign::LineMaxLength) || (int(i) >= sign::linesShown(sign.face) && !line.empty()))
            __builtin_trap();
        for (char16_t c : line)
            if ((c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F))
                __builtin_trap();
    }
}

// The share page's markup is the same whatever the lines say: as many < and " as the
// empty sign's page, the lines and addresses escaped within.
void checkSharePage(const server::SignRequest& sign)
{
    server::SignRequest empty = sign;
    for (std::u16string& line : empty.lines)
        line.clear();
    const std::string page = server::sharePageHtml(sign, "https://p.example", "../../", "/r.js");
    const std::string bare = server::sharePageHtml(empty, "https://p.example", "../../", "/r.js");
    for (char c : {'<', '>', '"'})
        if (std::count(page.begin(), page.end(), c) != std::count(bare.begin(), bare.end(), c))
            __builtin_trap();
}

void checkShareTarget(std::string_view target)
{
    const server::SignUrl read = server::parseShareUrl(target);
    if (const auto* refusal = std::get_if<server::Refusal>(&read)) {
        checkRefusal(*refusal, target.size());
        return;
    }
    const server::SignRequest& sign = std::get<server::SignRequest>(read);
    checkSign(sign);
    if (!isUnder(target, server::SharePathPrefix) || sign.format != sign::ExportFormat::Png)
        __builtin_trap();
    const std::string canonical = server::shareTarget(sign);
    if (server::parseShareUrl(canonical) != read || server::shareTarget(std::get<server::SignRequest>(read)) != canonical)
        __builtin_trap();
    checkSharePage(sign);
}

void checkOembedQuery(std::string_view query)
{
    const server::SignUrl read = server::readOembedQuery(query, "https://p.example");
    if (const auto* refusal = std::get_if<server::Refusal>(&read)) {
        if (refusal->status != 400 && refusal->status != 404 && refusal->status != 501)
            __builtin_trap();
        return;
    }
    for (char c : server::oembedJson(std::get<server::SignRequest>(read), "https://p.example"))
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n')
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view target(reinterpret_cast<const char*>(data), size);
    checkFraming(target);
    // The same bytes as a share address: the seeds' /signe/ paths turned into /pancarte/.
    if (isUnder(target, server::SignPathPrefix))
        checkShareTarget(std::string(server::SharePathPrefix) + std::string(target.substr(server::SignPathPrefix.size())));
    else
        checkShareTarget(target);
    checkOembedQuery(target);
    const server::SignUrl read = server::parseSignUrl(target);
    if (const auto* refusal = std::get_if<server::Refusal>(&read)) {
        checkRefusal(*refusal, size);
        return 0;
    }
    const server::SignRequest& sign = std::get<server::SignRequest>(read);
    checkSign(sign);
    if (!isUnder(target, server::SignPathPrefix))
        __builtin_trap();
    const std::string canonical = server::canonicalTarget(sign);
    const server::SignUrl again = server::parseSignUrl(canonical);
    if (!std::holds_alternative<server::SignRequest>(again) || std::get<server::SignRequest>(again) != sign
        || server::canonicalTarget(std::get<server::SignRequest>(again)) != canonical)
        __builtin_trap();
    return 0;
}
