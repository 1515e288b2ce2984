#pragma once
// The text of a URL as the sign server reads it: percent-encoding and UTF-8, strictly.
// Pure functions over the C++ library alone, so that the fuzzer builds them as they are.
#include <optional>
#include <string>
#include <string_view>

namespace server {

// "%C3%A9t%C3%A9" -> the bytes "été". nullopt when a % is not followed by two
// hexadecimal digits. Every other byte stays as it is ('+' too: it is no space in a path).
std::optional<std::string> percentDecoded(std::string_view text);

// The bytes as UTF-16, when they are well-formed UTF-8: no overlong form, no surrogate,
// nothing above U+10FFFF, no sequence cut short. nullopt otherwise.
std::optional<std::u16string> utf16FromUtf8(std::string_view bytes);

// UTF-16 as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf8FromUtf16(std::u16string_view text);

// `text` percent-encoded for a path segment or a query value: letters, digits and
// - . _ ~ ! $ & ' ( ) * + , ; = : @ stay; every other byte is %XX in capitals.
std::string percentEncoded(std::string_view bytes);

// A piece of a URL shown back inside a French message: printable ASCII stays, any
// other byte is shown as %XX, and a long piece is cut after `maxBytes` with "…". So a
// message never carries invalid UTF-8, a control character or an unbounded echo.
std::string shownInMessage(std::string_view piece, std::size_t maxBytes = 40);

} // namespace server
