#include "server/SignUrl.h"

#include "server/UrlText.h"
#include "sign/FaceTable.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace server {

namespace {

constexpr int BadRequest = 400;
constexpr int NotFound = 404;
constexpr int UriTooLong = 414;

// The names the messages give the three colours, as the command line and the window's
// buttons name them.
struct ColourParameter {
    std::string_view key;
    const char* name;
    std::optional<sign::TColor> SignRequest::*field;
};
const ColourParameter ColourParameters[] = {
    {"writing", "de l'écriture", &SignRequest::writing},
    {"board", "du fond de la pancarte", &SignRequest::board},
    {"background", "du fond de l'image", &SignRequest::background},
};

std::string quoted(std::string_view piece) { return "« " + shownInMessage(piece) + " »"; }

std::string faceNumber(int face)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", face);
    return text;
}

Refusal unknownAddress()
{
    return {NotFound, "adresse inconnue : une pancarte s'écrit /signe/NN/ligne1/ligne2.png"};
}

std::optional<int> faceOf(std::string_view text)
{
    if (text.empty() || text.size() > 2)
        return std::nullopt;
    int number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    if (!sign::findFace(number))
        return std::nullopt;
    return number;
}

std::optional<sign::ExportFormat> formatOf(std::string_view extension)
{
    for (sign::ExportFormat format :
         {sign::ExportFormat::Gif, sign::ExportFormat::Png, sign::ExportFormat::Jpg, sign::ExportFormat::Bmp})
        if (extension == extensionOf(format))
            return format;
    return std::nullopt;
}

// The line's escapes undone, or the first sequence that is not one.
struct Unescaped {
    std::string text;
    std::optional<std::string> unknown;
};

Unescaped unescaped(std::string_view line)
{
    Unescaped out;
    out.text.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (c == '_') {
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
                out.unknown = std::string(line.substr(i, i + 1 < line.size() ? 2 : 1));
                return out;
            }
            ++i;
        } else {
            out.text += c;
        }
    }
    return out;
}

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
        default: out += percentEncoded(std::string_view(&c, 1));
        }
    }
    return out;
}

std::variant<std::u16string, Refusal> lineOf(std::string_view raw, int number)
{
    const std::string name = "la ligne " + std::to_string(number);
    const std::optional<std::string> decoded = percentDecoded(raw);
    if (!decoded)
        return Refusal{BadRequest, name + " contient un % qui n'est pas suivi de deux chiffres hexadécimaux"
                                          " (~p écrit un %)"};
    const Unescaped plain = unescaped(*decoded);
    if (plain.unknown)
        return Refusal{BadRequest, name + " contient " + quoted(*plain.unknown)
                                       + " : après ~ viennent q (?), s (/), h (#), p (%) ou ~"};
    std::optional<std::u16string> line = utf16FromUtf8(plain.text);
    if (!line)
        return Refusal{BadRequest, name + " n'est pas écrite en UTF-8"};
    // A box of the window holds one line; a tab it takes from a paste. The command line
    // refuses the same characters (C0 but the tab, DEL, C1).
    for (char16_t c : *line)
        if ((c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F))
            return Refusal{BadRequest, name + " contient un saut de ligne ou un autre caractère de contrôle"};
    // Cut as the box would, the sign would silently differ from what was asked. The box
    // counts UTF-16 units, in which an emoji takes two: a user counting characters is
    // told so.
    if (line->size() > std::size_t(LineMaxLength)) {
        const bool pairs = std::any_of(line->begin(), line->end(), [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; });
        if (!pairs)
            return Refusal{BadRequest, name + " a " + std::to_string(line->size()) + " caractères : "
                                           + std::to_string(LineMaxLength) + " au plus, comme dans la fenêtre"};
        return Refusal{BadRequest, name + " compte " + std::to_string(line->size()) + " unités : "
                                       + std::to_string(LineMaxLength)
                                       + " au plus, comme dans la fenêtre, où un émoji compte pour deux"};
    }
    return std::move(*line);
}

std::optional<sign::TColor> colourOf(std::string_view text)
{
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    return sign::colourFromHex(text);
}

std::string hexOf(sign::TColor colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", unsigned(colour & 0xFF), unsigned((colour >> 8) & 0xFF),
                  unsigned((colour >> 16) & 0xFF));
    return text;
}

std::optional<Refusal> readColours(std::string_view query, SignRequest& request)
{
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const std::size_t eq = pair.find('=');
        const std::optional<std::string> key = percentDecoded(pair.substr(0, eq));
        const std::string_view raw = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
        for (const ColourParameter& parameter : ColourParameters) {
            if (!key || *key != parameter.key)
                continue;
            const std::string name = std::string("la couleur ") + parameter.name;
            if ((request.*parameter.field))
                return Refusal{BadRequest, name + " est donnée deux fois"};
            const std::optional<std::string> value = percentDecoded(raw);
            if (!value)
                return Refusal{BadRequest, name + " contient un % qui n'est pas suivi de deux chiffres hexadécimaux"};
            request.*parameter.field = colourOf(*value);
            if (!(request.*parameter.field))
                return Refusal{BadRequest, name + " " + quoted(*value)
                                               + " n'est pas de la forme #RRGGBB (par exemple #FF0000 pour le rouge)"};
        }
    }
    return std::nullopt;
}

} // namespace

const char* extensionOf(sign::ExportFormat format)
{
    switch (format) {
    case sign::ExportFormat::Gif: return "gif";
    case sign::ExportFormat::Png: return "png";
    case sign::ExportFormat::Jpg: return "jpg";
    case sign::ExportFormat::Bmp: return "bmp";
    }
    return "png";
}

int linesShown(int face)
{
    const sign::FaceEntry* entry = sign::findFace(face);
    return !entry ? 0 : entry->layout.ThirdLineShown ? 3 : 2;
}

bool isSignTarget(std::string_view target)
{
    return target.substr(0, target.find('?')).starts_with(SignPathPrefix);
}

SignUrl parseSignUrl(std::string_view target)
{
    if (target.size() > MaxTargetBytes)
        return Refusal{UriTooLong, "adresse trop longue : " + std::to_string(MaxTargetBytes) + " octets au plus"};
    const std::size_t mark = target.find('?');
    const std::string_view path = target.substr(0, mark);
    const std::string_view query = mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
    if (!path.starts_with(SignPathPrefix))
        return unknownAddress();

    // The face, then the lines; the last one ends with the extension.
    std::vector<std::string_view> segments;
    for (std::string_view rest = path.substr(SignPathPrefix.size());;) {
        const std::size_t slash = rest.find('/');
        segments.push_back(rest.substr(0, slash));
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
    if (segments.size() < 2)
        return unknownAddress();

    SignRequest request;
    const std::optional<int> face = faceOf(segments.front());
    if (!face)
        return Refusal{NotFound, "le visage " + quoted(segments.front())
                                     + " n'existe pas : les visages vont de 01 à 16 et de 20 à 27"};
    request.face = *face;

    std::string_view& last = segments.back();
    const std::size_t dot = last.rfind('.');
    if (dot == std::string_view::npos)
        return Refusal{NotFound, "l'adresse ne dit pas le format : elle finit par .gif, .png, .jpg ou .bmp"};
    const std::string_view extension = last.substr(dot + 1);
    const std::optional<sign::ExportFormat> format = formatOf(extension);
    if (!format)
        return Refusal{NotFound, "le format " + quoted(extension) + " n'existe pas : gif, png, jpg ou bmp"};
    request.format = *format;
    last = last.substr(0, dot);

    const std::size_t lines = segments.size() - 1;
    const int shown = linesShown(request.face);
    if (lines > std::size_t(shown))
        return Refusal{BadRequest, "le visage " + faceNumber(request.face) + " porte une pancarte de "
                                       + std::to_string(shown) + " lignes, pas de " + std::to_string(lines)
                                       + " (3 lignes : visages 20 à 27)"};
    for (std::size_t i = 0; i < lines; ++i) {
        auto line = lineOf(segments[i + 1], int(i + 1));
        if (auto* refusal = std::get_if<Refusal>(&line))
            return std::move(*refusal);
        request.lines[i] = std::move(std::get<std::u16string>(line));
    }

    if (std::optional<Refusal> refusal = readColours(query, request))
        return std::move(*refusal);
    return request;
}

std::string canonicalTarget(const SignRequest& request)
{
    std::string out(SignPathPrefix);
    out += faceNumber(request.face);
    std::size_t lines = 1;
    for (std::size_t i = 1; i < request.lines.size(); ++i)
        if (!request.lines[i].empty())
            lines = i + 1;
    for (std::size_t i = 0; i < lines; ++i)
        out += '/' + escaped(utf8FromUtf16(request.lines[i]));
    out += '.';
    out += extensionOf(request.format);
    char separator = '?';
    for (const ColourParameter& parameter : ColourParameters) {
        if (const std::optional<sign::TColor>& colour = request.*parameter.field) {
            out += separator;
            out += parameter.key;
            out += '=';
            out += hexOf(*colour);
            separator = '&';
        }
    }
    return out;
}

} // namespace server
