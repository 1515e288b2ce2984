/*
 * Turns an order whose face and scale are still text into a CheckedOrder, or into a refusal
 * carrying a French sentence for the user. checkOrder stops at the first failure: the face comes
 * first because it decides how many lines are allowed, then each line, then the scale.
 * checkedOrder gives the same answer but throws the refusal. The wording of every reason sits in
 * orderRefusalText, so a reason reads the same wherever it is raised.
 */
#include "sign/SignOrder.h"

#include "sign/Enlarge.h"
#include "sign/FaceTable.h"

#include <algorithm>

namespace sign {

namespace {

std::string lineName(int number) { return "la ligne " + std::to_string(number); }

std::optional<int> faceOf(std::string_view text)
{
    // At most two digits, with or without the leading zero, as the face files are named.
    if (text.empty() || text.size() > 2)
        return std::nullopt;
    int number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // "7" and "07" both give 7; two digits stop at 99, so the sum cannot overflow.
        number = number * 10 + (c - '0');
    }
    // The digits alone allow 0 to 99; the face table decides which of these exist.
    if (!findFace(number))
        return std::nullopt;
    return number;
}

// One digit, as the enlargement is written at every door: "2", not "02" nor "2.0".
std::optional<int> scaleOf(const std::optional<std::string>& text)
{
    // No scale given means the sign's own size; a text that is present but empty is refused below
    // for its length.
    if (!text)
        return 1;
    // The bounds are compared as characters, which works only while MaxScale is a single digit.
    if (text->size() != 1 || (*text)[0] < '0' + MinScale || (*text)[0] > '0' + MaxScale)
        return std::nullopt;
    return (*text)[0] - '0';
}

bool isControl(char16_t c) { return (c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F); }

// The first half of a pair is enough to show that a character takes two units: U+1F600 is stored
// as D83D DE00.
bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

std::optional<OrderRefusal> lineRefusal(const std::u16string& line, int number)
{
    // A box of the window holds one line; a tab it takes from a paste, and the sign
    // shows it as the window does.
    if (std::any_of(line.begin(), line.end(), isControl))
        return orderRefusal(OrderReason::LineHasControl, {.quoted = {}, .line = number});
    // Cut as the box would, the sign would silently differ from what was asked. The box
    // counts UTF-16 units, in which an emoji (or any character beyond the first 65 536)
    // takes two: a user counting characters is told so.
    if (line.size() > std::size_t(LineMaxLength)) {
        // The count reported is in units either way; only the wording changes, since "caractères"
        // would be wrong once a pair is present.
        const bool pairs = std::any_of(line.begin(), line.end(), isHighSurrogate);
        return orderRefusal(pairs ? OrderReason::LineTooLongInUnits : OrderReason::LineTooLong,
                            {.quoted = {}, .line = number, .count = line.size()});
    }
    return std::nullopt;
}

} // namespace

const char* colourName(ColourRole role)
{
    switch (role) {
    case ColourRole::Writing: return "de l'écriture";
    case ColourRole::Board: return "du fond de la pancarte";
    case ColourRole::Background: return "du fond de l'image";
    }
    // Reached only by a value outside the enumeration. Without a default label, a compiler can
    // warn here when a role is added.
    return "";
}

// The reference points into the order itself, so a caller can set the colour through it, for as
// long as the order lives.
std::optional<TColor>& colourOf(SignOrder& order, ColourRole role)
{
    switch (role) {
    case ColourRole::Writing: return order.writing;
    case ColourRole::Board: return order.board;
    case ColourRole::Background: break;
    }
    return order.background;
}

const std::optional<TColor>& colourOf(const CheckedOrder& order, ColourRole role)
{
    switch (role) {
    case ColourRole::Writing: return order.writing;
    case ColourRole::Board: return order.board;
    case ColourRole::Background: break;
    }
    return order.background;
}

// Each reason reads only its own facts, so whoever raises one must fill those. LineNotUtf8,
// ColourMalformed and UnknownFormat are worded here but not raised by checkOrder, whose order
// already holds UTF-16 lines, TColor colours and an ExportFormat.
std::string orderRefusalText(OrderReason reason, const RefusalFacts& facts)
{
    const std::string limit = std::to_string(LineMaxLength);
    switch (reason) {
    case OrderReason::UnknownFace:
        return "le visage " + facts.quoted + " n'existe pas : les visages vont de 01 à 16 et de 20 à 27";
    case OrderReason::TooManyLines:
        return "le visage " + faceNumberText(facts.face) + " porte une pancarte de " + std::to_string(linesShown(facts.face))
               + " lignes, pas de " + std::to_string(facts.count) + " (3 lignes : visages 20 à 27)";
    case OrderReason::LineNotUtf8: return lineName(facts.line) + " n'est pas écrite en UTF-8";
    case OrderReason::LineHasControl:
        return lineName(facts.line) + " contient un saut de ligne ou un autre caractère de contrôle";
    case OrderReason::LineTooLong:
        return lineName(facts.line) + " a " + std::to_string(facts.count) + " caractères : " + limit
               + " au plus, comme dans la fenêtre";
    case OrderReason::LineTooLongInUnits:
        return lineName(facts.line) + " compte " + std::to_string(facts.count) + " unités : " + limit
               + " au plus, comme dans la fenêtre, où un émoji compte pour deux";
    case OrderReason::ColourMalformed:
        return std::string("la couleur ") + colourName(facts.colour) + " " + facts.quoted
               + " n'est pas de la forme #RRGGBB (par exemple #FF0000 pour le rouge)";
    case OrderReason::UnknownFormat:
        return "le format " + facts.quoted + " n'existe pas : gif, png, jpg, bmp ou webp";
    case OrderReason::ScaleInvalid:
        return "Agrandissement non valide : " + facts.quoted + " (de " + std::to_string(MinScale) + " à "
               + std::to_string(MaxScale) + ")";
    }
    return "la pancarte est refusée";
}

OrderRefusal orderRefusal(OrderReason reason, const RefusalFacts& facts)
{
    return {reason, orderRefusalText(reason, facts)};
}

// Gives 0 for an unknown face, otherwise 2 or 3.
int linesShown(int face)
{
    const FaceEntry* entry = findFace(face);
    return !entry ? 0 : entry->layout.ThirdLineShown ? 3 : 2;
}

std::variant<CheckedOrder, OrderRefusal> checkOrder(const SignOrder& order, Quote quote)
{
    const std::optional<int> face = faceOf(order.face);
    if (!face)
        return orderRefusal(OrderReason::UnknownFace, {.quoted = quote(order.face)});
    // The face is known here, so the limit is 2 or 3; it also bounds the index into checked.lines
    // below. Fewer lines are accepted, and the others keep their initial value.
    if (order.lines.size() > std::size_t(linesShown(*face)))
        return orderRefusal(OrderReason::TooManyLines, {.quoted = {}, .face = *face, .count = order.lines.size()});
    CheckedOrder checked;
    checked.face = *face;
    for (std::size_t i = 0; i < order.lines.size(); ++i) {
        // Lines are numbered from 1 in the messages.
        if (std::optional<OrderRefusal> refusal = lineRefusal(order.lines[i], int(i + 1)))
            return std::move(*refusal);
        checked.lines[i] = order.lines[i];
    }
    checked.writing = order.writing;
    checked.board = order.board;
    checked.background = order.background;
    const std::optional<int> scale = scaleOf(order.scale);
    // Reading order.scale is sound here: an absent scale gave 1, so a refused one has a text.
    if (!scale)
        return orderRefusal(OrderReason::ScaleInvalid, {.quoted = quote(*order.scale)});
    checked.format = order.format;
    checked.scale = *scale;
    return checked;
}

CheckedOrder checkedOrder(const SignOrder& order, Quote quote)
{
    std::variant<CheckedOrder, OrderRefusal> checked = checkOrder(order, quote);
    // get_if gives null when the order was accepted, so the get below cannot throw.
    if (OrderRefusal* refusal = std::get_if<OrderRefusal>(&checked))
        throw OrderRefused(std::move(*refusal));
    return std::move(std::get<CheckedOrder>(checked));
}

// The extension comes without its dot.
const char* extensionOf(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Gif: return "gif";
    case ExportFormat::Png: return "png";
    case ExportFormat::Jpg: return "jpg";
    case ExportFormat::Bmp: return "bmp";
    case ExportFormat::Webp: return "webp";
    }
    return "png";
}

} // namespace sign
