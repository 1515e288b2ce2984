#pragma once
// The address of a sign: "/signe/22/Salut/les_amis.png?board=FFFF00". Reading one is a
// pure function of the request target (no Qt, no I/O), so that it is tested by a table
// and fuzzed from these sources alone.
#include "sign/Color.h"
#include "sign/ImageWriters.h"
#include "sign/SignOrder.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace server {

// The longest request target read; a longer one is refused with 414.
inline constexpr std::size_t MaxTargetBytes = 2048;
// Where the signs live.
inline constexpr std::string_view SignPathPrefix = "/signe/";

// One sign, as the window would make it: the order that the address gave, checked.
using SignRequest = sign::CheckedOrder;

// An answer that is not a sign: its HTTP status and a short French text.
struct Refusal {
    int status = 0;
    std::string text;

    bool operator==(const Refusal&) const = default;
};

using SignUrl = std::variant<SignRequest, Refusal>;

// Reads a whole request target, path and query, as it came on the request line.
//   /signe/{NN}/{line1}[/{line2}[/{line3}]].{gif|png|jpg|bmp|webp}[?writing=..&board=..&background=..&scale=N]
// {NN}: a face of the sheet, one or two digits (5 and 05 are the same face). A line is
// percent-decoded, then read as UTF-8; then "_" is a space, "__" an underscore, "~q" ?,
// "~s" /, "~h" #, "~p" %, "~~" ~. A colour is RRGGBB in either case, with or without a
// leading # (percent-encoded). The scale is one digit from 1 to 4 (absent: 1). Other
// query parameters are left alone.
// The order it makes is checked by sign::checkOrder, whose reasons statusFor maps.
// Refusals: 414 for a target over MaxTargetBytes; 404 outside /signe/, for a face that
// does not exist, a missing or unknown extension; 400 for more lines than the face
// holds, a line over 23 UTF-16 units, a control character, malformed percent-encoding,
// an unknown ~ escape, invalid UTF-8, a malformed or repeated colour or scale.
SignUrl parseSignUrl(std::string_view target);

// The one address of a sign: the face in two digits, the lines up to the last one that
// is not empty (the first always), escaped as above and percent-encoded where needed,
// the extension, the colours that are set, in capitals and in the order writing,
// board, background, then the scale unless it is 1. parseSignUrl(canonicalTarget(r)) == r for every request it reads.
std::string canonicalTarget(const SignRequest& request);

// The status of an order's refusal: 404 for what names no sign (a face, a format),
// 400 for the rest.
int statusFor(sign::OrderReason reason);

} // namespace server
