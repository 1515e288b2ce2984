#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

// Text from a batch file or an argument as a message may show it on a terminal: every
// control character (C0, DEL, C1) and every byte that is not UTF-8 written as \xNN, and
// a text longer than `maxCharacters` cut there with "…". Nothing a file holds can then
// move the cursor, clear the screen or retitle the window.
std::string shown(std::string_view text, std::size_t maxCharacters = 40);

// shown() between French quotes: « text ».
std::string quoted(std::string_view text);

// The first control character of `text` (C0 but a tab where `tabAllowed`, DEL, C1),
// as shown() writes it; nullopt when there is none.
std::optional<std::string> firstControlCharacter(std::string_view text, bool tabAllowed = false);

// Whether `text` is well-formed UTF-8.
bool isUtf8(std::string_view text);

} // namespace cli
