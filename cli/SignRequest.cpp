#include "cli/SignRequest.h"

#include "cli/ShownText.h"
#include "sign/Color.h"
#include "sign/FaceTable.h"

#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace cli {

namespace {

std::string lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

} // namespace

int parseFace(std::string_view text)
{
    // At most two digits, with or without the leading zero, as the face files are named.
    if (allDigits(text) && text.size() <= 2) {
        const int number = std::stoi(std::string(text));
        if (sign::findFace(number))
            return number;
    }
    throw Failure("le visage " + quoted(text) + " n'existe pas : les visages vont de 01 à 16 et de 20 à 27");
}

int linesShown(int face)
{
    if (const sign::FaceEntry* entry = sign::findFace(face))
        return entry->layout.ThirdLineShown ? 3 : 2;
    throw Failure("le visage " + std::to_string(face) + " n'existe pas");
}

sign::TColor parseColour(std::string_view text, const char* what)
{
    if (!text.empty() && text.front() == '#')
        if (const std::optional<sign::TColor> colour = sign::colourFromHex(text.substr(1)))
            return *colour;
    throw Failure("la couleur " + std::string(what) + " " + quoted(text)
                  + " n'est pas de la forme #RRGGBB (par exemple #FF0000 pour le rouge)");
}

sign::ExportFormat parseFormat(std::string_view name)
{
    const std::string n = lower(name);
    if (n == "gif")
        return sign::ExportFormat::Gif;
    if (n == "png")
        return sign::ExportFormat::Png;
    if (n == "jpg" || n == "jpeg")
        return sign::ExportFormat::Jpg;
    if (n == "bmp")
        return sign::ExportFormat::Bmp;
    throw Failure("le format " + quoted(name) + " n'existe pas : gif, png, jpg ou bmp");
}

std::optional<sign::ExportFormat> formatFromExtension(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::nullopt;
    try {
        return parseFormat(path.substr(dot + 1));
    } catch (const Failure&) {
        return std::nullopt;
    }
}

sign::ExportFormat outputFormat(std::optional<sign::ExportFormat> chosen, const std::string& output)
{
    if (chosen)
        return *chosen;
    if (const auto byName = formatFromExtension(output))
        return *byName;
    throw Failure("l'extension de " + quoted(output) + " ne dit pas le format : .gif, .png, .jpg ou .bmp, ou bien --format");
}

QString parseLine(std::string_view text, int number)
{
    const std::string name = "la ligne " + std::to_string(number);
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString line = decode(QByteArrayView(text.data(), qsizetype(text.size())));
    if (decode.hasError())
        throw Failure(name + " n'est pas écrite en UTF-8");
    // A box of the window holds one line; a tab it takes from a paste, and the sign
    // shows it as the window does.
    for (QChar c : line)
        if ((c.unicode() < 0x20 && c != u'\t') || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            throw Failure(name + " contient un saut de ligne ou un autre caractère de contrôle");
    // Cut as the box would, the sign would silently differ from what was asked. The box
    // counts UTF-16 units, in which an emoji (or any character beyond the first 65 536)
    // takes two: a user counting characters is told so.
    if (line.size() > LineMaxLength) {
        const bool pairs = std::any_of(line.begin(), line.end(), [](QChar c) { return c.isHighSurrogate(); });
        if (!pairs)
            throw Failure(name + " a " + std::to_string(line.size()) + " caractères : "
                          + std::to_string(LineMaxLength) + " au plus, comme dans la fenêtre");
        throw Failure(name + " compte " + std::to_string(line.size()) + " unités : " + std::to_string(LineMaxLength)
                      + " au plus, comme dans la fenêtre, où un émoji compte pour deux");
    }
    return line;
}

void checkLineCount(const SignRequest& request)
{
    const int shown = linesShown(request.face);
    if (int(request.lines.size()) > shown) {
        char face[8];
        std::snprintf(face, sizeof face, "%02d", request.face);
        throw Failure("le visage " + std::string(face) + " porte une pancarte de " + std::to_string(shown)
                      + " lignes, pas de " + std::to_string(request.lines.size())
                      + " (3 lignes : visages 20 à 27)");
    }
}

} // namespace cli
