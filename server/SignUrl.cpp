/*
 * Turns a request target into a checked order or a refusal, and a checked order back into its one
 * address. The target is cut at its raw ? and slashes first; only then is each line
 * percent-decoded, its escapes undone and its UTF-8 read. The format, the lines and the query fill
 * a SignOrder, which sign::checkOrder judges last. The first refusal met ends the reading, so the
 * order of the steps decides which of several errors is answered. The reading and the writing
 * share the escapes and the colour table, and must change together.
 */
#include "server/SignUrl.h"

#include "server/UrlText.h"
#include "sign/FaceTable.h"

#include <microhttpd.h>

#include <cstdio>
#include <vector>

namespace server {

namespace {

// The query's names of the three colours.
struct ColourParameter {
    std::string_view key;
    sign::ColourRole role;
};
// The order here is the order of the colours in the canonical address, so moving an entry changes
// the cache keys and tags made from it.
const ColourParameter ColourParameters[] = {
    {"writing", sign::ColourRole::Writing},
    {"board", sign::ColourRole::Board},
    {"background", sign::ColourRole::Background},
};

// Goes through shownInMessage, so what the client sent is cut and made printable before it enters
// a message.
std::string quoted(std::string_view piece) { return "« " + shownInMessage(piece) + " »"; }

Refusal unknownAddress()
{
    return {MHD_HTTP_NOT_FOUND, "adresse inconnue : une pancarte s'écrit /signe/NN/ligne1/ligne2.png"};
}

Refusal refusalOf(const sign::OrderRefusal& refusal) { return {statusFor(refusal.reason), refusal.text}; }

// Compares exactly, without folding case or undoing percent-encoding.
std::optional<sign::ExportFormat> formatOf(std::string_view extension)
{
    for (sign::ExportFormat format : sign::AllFormats)
        if (extension == sign::extensionOf(format))
            return format;
    return std::nullopt;
}

// The line's escapes undone, or the first sequence that is not one.
struct Unescaped {
    std::string text;
    // When this is set, text holds only what came before the sequence.
    std::optional<std::string> unknown;
};

Unescaped unescaped(std::string_view line)
{
    Unescaped out;
    out.text.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // The '\0' stands for the end of the line, but a decoded %00 gives the same value, so the
        // length is tested again where the difference counts.
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (c == '_') {
            // Underscores pair from the left: "___" gives an underscore, then a space. A lone one
            // takes no second character, hence the step of 0.
            out.text += next == '_' ? '_' : ' ';
            i += next == '_' ? 1 : 0;
        } else if (c == '~') {
            switch (next) {
            case 'q': out.text += '?'; break;
            case 's': out.text += '/'; break;
            case 'h': out.text += '#'; break;
            case 'p': out.text += '%'; break;
            case '~': out.text += '~'; break;
            default:
                // Two bytes, or the ~ alone at the end of the line. The second may be the first
                // half of a UTF-8 character: "~é" is cut after C3, which quoted shows as "~%C3".
                out.unknown = std::string(line.substr(i, i + 1 < line.size() ? 2 : 1));
                return out;
            }
            // Skips the letter after the ~, so that "~~q" reads as "~q" and not as "~?".
            ++i;
        } else {
            out.text += c;
        }
    }
    return out;
}

// The inverse of unescaped and percentDecoded together. "a  b" becomes "a%20_b": written "a__b" it
// would be read back as "a_b".
std::string escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        switch (c) {
        case '_': out += "__"; break;
        // A run of _ reads as underscores two by two and a space at its end: a space
        // before another space or an underscore cannot be a _, and is written %20.
        case ' ': out += next == ' ' || next == '_' ? "%20" : "_"; break;
        case '?': out += "~q"; break;
        case '/': out += "~s"; break;
        case '#': out += "~h"; break;
        case '%': out += "~p"; break;
        case '~': out += "~~"; break;
        // Works byte by byte, which is enough for UTF-8: é is the two bytes C3 A9 and comes out as
        // "%C3%A9".
        default: out += percentEncoded(std::string_view(&c, 1));
        }
    }
    return out;
}

// A line of the address as typed: its escapes undone and its UTF-8 read. What it may
// hold is the order's checker's business.
std::variant<std::u16string, Refusal> lineOf(std::string_view raw, int number)
{
    const std::string name = "la ligne " + std::to_string(number);
    // Decoding comes before the escapes, so "%5F" counts as an underscore and reads as a space,
    // and "%7Eq" reads as ?.
    const std::optional<std::string> decoded = percentDecoded(raw);
    if (!decoded)
        return Refusal{MHD_HTTP_BAD_REQUEST, name + " contient un % qui n'est pas suivi de deux chiffres hexadécimaux"
                                                    " (~p écrit un %)"};
    const Unescaped plain = unescaped(*decoded);
    if (plain.unknown)
        return Refusal{MHD_HTTP_BAD_REQUEST, name + " contient " + quoted(*plain.unknown)
                                                 + " : après ~ viennent q (?), s (/), h (#), p (%) ou ~"};
    std::optional<std::u16string> line = utf16FromUtf8(plain.text);
    if (!line)
        return refusalOf(sign::orderRefusal(sign::OrderReason::LineNotUtf8, {.quoted = {}, .line = number}));
    return std::move(*line);
}

std::optional<sign::TColor> colourOf(std::string_view text)
{
    // Removes one # at most; a second one is left for colourFromHex to judge.
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    return sign::colourFromHex(text);
}

// A TColor has red in its low byte and blue in its third, so the bytes are written from the low
// end: 0x00FFFF gives "FFFF00".
std::string hexOf(sign::TColor colour)
{
    // Six digits and the closing zero take 7 bytes; the masks keep each part to two digits.
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", unsigned(colour & 0xFF), unsigned((colour >> 8) & 0xFF),
                  unsigned((colour >> 16) & 0xFF));
    return text;
}

// The enlargement's parameter, read as written: its value is the checker's business.
constexpr std::string_view ScaleKey = "scale";

std::optional<Refusal> readScale(std::string_view raw, sign::SignOrder& order)
{
    // Presence alone marks a repeat: after an empty "scale=", a second scale is still refused.
    if (order.scale)
        return Refusal{MHD_HTTP_BAD_REQUEST, "l'agrandissement est donné deux fois"};
    const std::optional<std::string> value = percentDecoded(raw);
    if (!value)
        return Refusal{MHD_HTTP_BAD_REQUEST,
                       "l'agrandissement contient un % qui n'est pas suivi de deux chiffres hexadécimaux"};
    order.scale = *value;
    return std::nullopt;
}

std::optional<Refusal> readQuery(std::string_view query, sign::SignOrder& order)
{
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        // An & at the very end leaves an empty rest and ends the loop. An empty pair, as in
        // "a=1&&b=2", has an empty key that matches no parameter.
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const std::size_t eq = pair.find('=');
        // The key is decoded too, so "%62oard" is board. One that cannot be decoded is passed over
        // like an unknown parameter, not refused.
        const std::optional<std::string> key = percentDecoded(pair.substr(0, eq));
        const std::string_view raw = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
        if (key && *key == ScaleKey)
            if (std::optional<Refusal> refusal = readScale(raw, order))
                return refusal;
        for (const ColourParameter& parameter : ColourParameters) {
            if (!key || *key != parameter.key)
                continue;
            const std::string name = std::string("la couleur ") + sign::colourName(parameter.role);
            // A reference into the order: the assignment below sets the colour there, and a set
            // colour is how a repeat is noticed.
            std::optional<sign::TColor>& colour = sign::colourOf(order, parameter.role);
            if (colour)
                return Refusal{MHD_HTTP_BAD_REQUEST, name + " est donnée deux fois"};
            const std::optional<std::string> value = percentDecoded(raw);
            if (!value)
                return Refusal{MHD_HTTP_BAD_REQUEST,
                               name + " contient un % qui n'est pas suivi de deux chiffres hexadécimaux"};
            colour = colourOf(*value);
            if (!colour)
                return refusalOf(sign::orderRefusal(sign::OrderReason::ColourMalformed,
                                                    {.quoted = quoted(*value), .colour = parameter.role}));
        }
    }
    return std::nullopt;
}

} // namespace

int statusFor(sign::OrderReason reason)
{
    // Has no default, so that a compiler that checks enum switches can point out a new reason not
    // listed here.
    switch (reason) {
    case sign::OrderReason::UnknownFace:
    case sign::OrderReason::UnknownFormat: return MHD_HTTP_NOT_FOUND;
    case sign::OrderReason::TooManyLines:
    case sign::OrderReason::LineNotUtf8:
    case sign::OrderReason::LineHasControl:
    case sign::OrderReason::LineTooLong:
    case sign::OrderReason::LineTooLongInUnits:
    case sign::OrderReason::ColourMalformed:
    case sign::OrderReason::ScaleInvalid: break;
    }
    return MHD_HTTP_BAD_REQUEST;
}

SignUrl parseSignUrl(std::string_view target)
{
    // Tested before any splitting, which also bounds the number of segments and of lines.
    if (target.size() > MaxTargetBytes)
        return Refusal{MHD_HTTP_URI_TOO_LONG, "adresse trop longue : " + std::to_string(MaxTargetBytes) + " octets au plus"};
    // The first ? ends the path and later ones belong to the query. A ? in a line has to come as
    // "~q" or "%3F".
    const std::size_t mark = target.find('?');
    const std::string_view path = target.substr(0, mark);
    const std::string_view query = mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
    if (!path.starts_with(SignPathPrefix))
        return unknownAddress();

    // The face, then the lines; the last one ends with the extension.
    std::vector<std::string_view> segments;
    // Splits on raw slashes before decoding, so "%2F" stays inside its line.
    // "/signe/22/Salut/les_amis.png" gives "22", "Salut" and "les_amis.png"; empty segments are
    // kept as empty lines.
    for (std::string_view rest = path.substr(SignPathPrefix.size());;) {
        const std::size_t slash = rest.find('/');
        segments.push_back(rest.substr(0, slash));
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
    // A face alone, as in "/signe/22.png", has no line and is no sign; "/signe/22/.png" has one
    // empty line.
    if (segments.size() < 2)
        return unknownAddress();

    sign::SignOrder order;
    order.face = std::string(segments.front());
    // A reference, so that cutting the extension below changes the segment that the loop over the
    // lines reads.
    std::string_view& last = segments.back();
    // The last dot counts, so "a.b.png" is the line "a.b". It is looked for before decoding: "%2E"
    // cannot start the extension.
    const std::size_t dot = last.rfind('.');
    if (dot == std::string_view::npos)
        return Refusal{MHD_HTTP_NOT_FOUND, "l'adresse ne dit pas le format : elle finit par .gif, .png, .jpg, .bmp ou .webp"};
    const std::string_view extension = last.substr(dot + 1);
    const std::optional<sign::ExportFormat> format = formatOf(extension);
    if (!format)
        return refusalOf(sign::orderRefusal(sign::OrderReason::UnknownFormat, {.quoted = quoted(extension)}));
    order.format = *format;
    last = last.substr(0, dot);

    // Starts at 1, past the face, which also makes i the line number shown in messages.
    for (std::size_t i = 1; i < segments.size(); ++i) {
        auto line = lineOf(segments[i], int(i));
        if (auto* refusal = std::get_if<Refusal>(&line))
            return std::move(*refusal);
        order.lines.push_back(std::move(std::get<std::u16string>(line)));
    }
    if (std::optional<Refusal> refusal = readQuery(query, order))
        return std::move(*refusal);

    // The face is judged only here, so an unknown face with a bad escape in a line answers 400 and
    // not 404.
    std::variant<sign::CheckedOrder, sign::OrderRefusal> checked = sign::checkOrder(order, quoted);
    if (const auto* refusal = std::get_if<sign::OrderRefusal>(&checked))
        return refusalOf(*refusal);
    return std::move(std::get<sign::CheckedOrder>(checked));
}

std::string canonicalTarget(const SignRequest& request)
{
    std::string out(SignPathPrefix);
    out += sign::faceNumberText(request.face);
    // Counts up to the last line that holds text: "A", "", "B" keeps all three and gives "/A//B",
    // while "A", "", "" gives "/A". The first line is read even when empty, so the request must
    // have one.
    std::size_t lines = 1;
    for (std::size_t i = 1; i < request.lines.size(); ++i)
        if (!request.lines[i].empty())
            lines = i + 1;
    for (std::size_t i = 0; i < lines; ++i)
        out += '/' + escaped(utf8FromUtf16(request.lines[i]));
    out += '.';
    out += sign::extensionOf(request.format);
    // Becomes & after the first colour written, so the scale follows ? when no colour is set and &
    // otherwise.
    char separator = '?';
    for (const ColourParameter& parameter : ColourParameters) {
        if (const std::optional<sign::TColor>& colour = sign::colourOf(request, parameter.role)) {
            out += separator;
            out += parameter.key;
            out += '=';
            out += hexOf(*colour);
            separator = '&';
        }
    }
    // The sign's own size is the address without the parameter, as it always was.
    if (request.scale != 1) {
        out += separator;
        out += ScaleKey;
        out += '=';
        out += std::to_string(request.scale);
    }
    return out;
}

} // namespace server
