/*
 * Turns a sign request into its share address, its fragment for the sign maker page and its French
 * words, and reads share addresses back into requests. Both directions pass through the sign's PNG
 * address: writing trims what canonicalTarget gives, reading rebuilds a PNG target for
 * parseSignUrl, so the syntax of lines and queries stays with that one reader and writer. No state
 * is kept between calls. The two escapers at the end prepare finished text for HTML or JSON.
 */
#include "server/ShareLinks.h"

#include "server/UrlText.h"
#include "sign/FaceTable.h"
#include "sign/Snapshot.h"

#include <microhttpd.h>

#include <algorithm>
#include <cstdio>

namespace server {

namespace {

constexpr std::string_view PngEnding = ".png";

// "/signe/22/Salut.png?board=FFFF00" -> "22/Salut?board=FFFF00": what the sign's two
// other addresses write after their own beginning.
std::string signPart(const SignRequest& request)
{
    SignRequest png = request;
    png.format = sign::ExportFormat::Png;
    std::string target = canonicalTarget(png);
    // A line escapes its ?, so the first one begins the query; the extension ends the path.
    const std::size_t pathEnd = std::min(target.find('?'), target.size());
    // In the example above the ? stands at 19, so the four characters from 15 go. Without a query,
    // the min above turns npos into the length, and the ending is cut from the end of the target.
    target.erase(pathEnd - PngEnding.size(), PngEnding.size());
    return target.substr(SignPathPrefix.size());
}

std::string joinedLines(const SignRequest& request, std::string_view between)
{
    std::string out;
    for (const std::u16string& line : request.lines) {
        if (line.empty())
            continue;
        // The separator depends on what is already written, not on the line's index: lines "",
        // "Salut", "amis" give "Salut / amis", with nothing before the first word.
        out += out.empty() ? "" : between;
        out += utf8FromUtf16(line);
    }
    return out;
}

} // namespace

SignUrl parseShareUrl(std::string_view target)
{
    // Checked before anything is copied; the reader gets the target unchanged, so the answer to an
    // overlong one is its own.
    if (target.size() > MaxTargetBytes)
        return parseSignUrl(target);
    const std::size_t mark = target.find('?');
    const std::string_view path = target.substr(0, mark);
    if (!path.starts_with(SharePathPrefix) || path.find('/', SharePathPrefix.size()) == std::string_view::npos)
        return Refusal{MHD_HTTP_NOT_FOUND, "adresse inconnue : une pancarte à partager s'écrit /pancarte/NN/ligne1/ligne2"};
    // The same sign's PNG address, read by the one reader: never longer than the share
    // address, so the reader's bound holds for both.
    std::string signTarget(SignPathPrefix);
    // "/pancarte/22/Salut?board=FFFF00" becomes "/signe/22/Salut.png?board=FFFF00": the ending
    // goes before the query, which keeps its ?.
    signTarget += path.substr(SharePathPrefix.size());
    signTarget += PngEnding;
    if (mark != std::string_view::npos)
        signTarget += target.substr(mark);
    return parseSignUrl(signTarget);
}

std::string shareTarget(const SignRequest& request) { return std::string(SharePathPrefix) + signPart(request); }

std::string makerFragment(const SignRequest& request) { return "#" + signPart(request); }

std::string rootFrom(std::string_view path)
{
    // The leading slash is no level: "/pancarte/22/Salut" has three slashes, so depth 2. The type
    // is signed because a path without a slash gives -1.
    const std::ptrdiff_t depth = std::count(path.begin(), path.end(), '/') - 1;
    if (depth <= 0)
        return "./";
    std::string out;
    for (std::ptrdiff_t i = 0; i < depth; ++i)
        out += "../";
    return out;
}

SignUrl signOfAddress(std::string_view address, std::string_view base)
{
    const Refusal notOurs{MHD_HTTP_NOT_FOUND, "cette adresse n'est pas une pancarte de ce serveur"};
    if (!address.starts_with(base))
        return notOurs;
    std::string_view target = address.substr(base.size());
    target = target.substr(0, target.find('#'));
    SignUrl read = target.starts_with(SharePathPrefix) ? parseShareUrl(target)
                   : target.starts_with(SignPathPrefix) ? parseSignUrl(target)
                                                        : SignUrl(notOurs);
    // Whatever status the reader chose, the caller sees 404; the reader's message stays.
    if (Refusal* refusal = std::get_if<Refusal>(&read))
        refusal->status = MHD_HTTP_NOT_FOUND;
    return read;
}

PictureSize pictureSizeOf(const SignRequest& request)
{
    return {sign::SnapshotRect.width * request.scale, sign::SnapshotRect.height * request.scale};
}

std::string titleOf(const SignRequest& request)
{
    const std::string lines = joinedLines(request, " ");
    return lines.empty() ? "Une pancarte vide" : lines;
}

std::string descriptionOf(const SignRequest& request)
{
    const std::string lines = joinedLines(request, " / ");
    const char* name = sign::faceName(request.face);
    std::string out = "Pancarte du visage " + sign::faceNumberText(request.face);
    if (name)
        out += std::string(" (") + name + ")";
    // French spacing, as the page writes it: a narrow no-break space before : and inside « ».
    out += lines.empty() ? ", sans texte." : "\u202f: «\u202f" + lines + "\u202f».";
    return out + " Faite avec Vesk-Mivalys2.";
}

std::string htmlEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Going byte by byte is sound for UTF-8: the five characters are ASCII, and no byte of a
    // longer sequence equals one of them.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string jsonEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == '<' || c == '>' || c == '&') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(static_cast<unsigned char>(c)));
            out += escape;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace server
