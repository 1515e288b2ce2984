#pragma once
// A sign as a door asks for it, and its one checker. Every door (the window's boxes, the
// command line, a batch row, an address of the server) turns what it was given into a
// SignOrder and asks checkOrder for the sign it makes, or for the refusal: a reason of
// its own and the one French text for it. A door only says no in its own way (an exit
// code, an HTTP status) by the reason.
#include "sign/Color.h"
#include "sign/Errors.h"
#include "sign/ImageWriters.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sign {

// How many characters an edit box of the window takes (UTF-16 code units): a line of a
// sign holds no more, whoever asks for it.
inline constexpr int LineMaxLength = 23;

// What is wrong with an order; each has its own text in orderRefusalText.
enum class OrderReason {
    UnknownFace,        // no face of the sheet bears this number
    TooManyLines,       // more lines than the face's board shows
    LineNotUtf8,        // a line's bytes are no UTF-8 (found by the door that decodes them)
    LineHasControl,     // a line on which the box would not hold it: a line break, C0, DEL, C1
    LineTooLong,        // more characters than a box holds
    LineTooLongInUnits, // more UTF-16 units than a box holds, some of them pairs (emoji)
    ColourMalformed,    // a colour that is not RRGGBB as the door writes it
    UnknownFormat,      // a format that is none of gif, png, jpg, bmp, webp
    ScaleInvalid,       // an enlargement that is not a whole number from 1 to 4
};

// The three colours a sign may be asked in, as the window's buttons name them.
enum class ColourRole { Writing, Board, Background };
// "de l'écriture", "du fond de la pancarte", "du fond de l'image"
const char* colourName(ColourRole role);

// What fills a refusal's text: the piece of the order it quotes, already shown as the
// door shows what it was given ("« 18 »"), the face, a line's number, counts.
struct RefusalFacts {
    std::string quoted;
    int face = 0;
    int line = 0;
    std::size_t count = 0;
    ColourRole colour = ColourRole::Writing;
};

// The one French text of each reason.
std::string orderRefusalText(OrderReason reason, const RefusalFacts& facts);

struct OrderRefusal {
    OrderReason reason;
    std::string text;
    bool operator==(const OrderRefusal&) const = default;
};
OrderRefusal orderRefusal(OrderReason reason, const RefusalFacts& facts = {});

// An order's refusal, thrown by the doors that report by exception.
class OrderRefused : public Refused {
public:
    explicit OrderRefused(OrderRefusal refusal) : Refused(refusal.text), reason_(refusal.reason) {}
    OrderReason reason() const noexcept { return reason_; }

private:
    OrderReason reason_;
};

// What a door was asked: the face as it was written ("05", "5"), the lines from the top
// as typed, as many as were given, the colours that were chosen, the format and the
// enlargement as it was written (none: the sign's own size).
struct SignOrder {
    std::string face;
    std::vector<std::u16string> lines;
    std::optional<TColor> writing;
    std::optional<TColor> board;
    std::optional<TColor> background;
    ExportFormat format = ExportFormat::Png;
    std::optional<std::string> scale;
};

// Where an order keeps each colour.
std::optional<TColor>& colourOf(SignOrder& order, ColourRole role);

// An order the checker took: a face of the sheet, its lines from the top (those not
// given are empty, and none beyond what the face shows), the colours (unset: the
// reset's), the format and the enlargement (MinScale .. MaxScale).
struct CheckedOrder {
    int face = 0;
    std::array<std::u16string, 3> lines;
    std::optional<TColor> writing;
    std::optional<TColor> board;
    std::optional<TColor> background;
    ExportFormat format = ExportFormat::Png;
    int scale = 1;

    bool operator==(const CheckedOrder&) const = default;
};

const std::optional<TColor>& colourOf(const CheckedOrder& order, ColourRole role);

// How a door shows a piece of what it was given inside a message, quotes included.
using Quote = std::string (*)(std::string_view piece);

// The one checker: the face (one or two digits naming a face of the sheet), the number
// of lines its board shows, and each line as the window's box would hold it (no control
// character but a tab, at most LineMaxLength units), and the enlargement (one digit from
// 1 to 4). Reads no file.
std::variant<CheckedOrder, OrderRefusal> checkOrder(const SignOrder& order, Quote quote);
// The same, for the doors that report by exception: OrderRefused.
CheckedOrder checkedOrder(const SignOrder& order, Quote quote);

// How many lines a face's board shows: 2 (01–16) or 3 (20–27); 0 for no face.
int linesShown(int face);

// "gif", "png", "jpg", "bmp", "webp".
const char* extensionOf(ExportFormat format);

} // namespace sign
