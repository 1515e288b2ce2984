#pragma once
// What the command line adds to a sign's order: where its file goes, and the reading of
// its own syntax (a colour is #RRGGBB, a format is named in either case, the format may
// come from the output's extension). The order itself is checked by sign::checkOrder.
#include "sign/Color.h"
#include "sign/ImageWriters.h"
#include "sign/SignOrder.h"

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// A failure the user can mend, in French, ready to be shown after the row or the
// command it concerns.
using Failure = sign::Refused;

// One sign as the command is asked for it, checked, and where its file goes: a file
// name, or "-" for standard output.
struct SignRequest : sign::CheckedOrder {
    std::string output;
};

// "#RRGGBB" (either case), as an explicit colour. OrderRefused (ColourMalformed).
sign::TColor parseColour(std::string_view text, sign::ColourRole role);
// "gif", "png", "jpg" (or "jpeg"), "bmp", "webp", in either case. OrderRefused (UnknownFormat).
sign::ExportFormat parseFormat(std::string_view name);
// The format a file name's extension names, nullopt when it names none.
std::optional<sign::ExportFormat> formatFromExtension(std::string_view path);
// The format a sign is written in: the one chosen, or else the one its output file's
// extension names; a failure when there is neither.
sign::ExportFormat outputFormat(std::optional<sign::ExportFormat> chosen, const std::string& output);
// A line as typed, from UTF-8; `number` (1–3) names it in the message. OrderRefused
// (LineNotUtf8).
std::u16string decodedLine(std::string_view text, int number);
// The order checked, its messages quoting as the command's do, and its file. OrderRefused.
SignRequest requestFor(const sign::SignOrder& order, std::string output);

} // namespace cli
