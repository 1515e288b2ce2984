/*
 * Decodes UTF-8 one sequence at a time so that a message can show text without sending raw control
 * characters to a terminal. The public loops all step through sequenceAt() and differ in how they
 * take its 0 for malformed input: shown() escapes that byte, firstControlCharacter() passes over
 * it, isUtf8() fails. Each calls it only while text remains, because it reads the first byte
 * without checking the size.
 */
#include "cli/ShownText.h"

#include <cstdint>
#include <cstdio>

namespace cli {

namespace {

// The length of the UTF-8 sequence at the start of `text` and its code point, or 0 when
// it is not one (overlong forms, surrogates and values beyond U+10FFFF included).
std::size_t sequenceAt(std::string_view text, char32_t& point)
{
    const auto byte = [&](std::size_t i) { return std::uint8_t(text[i]); };
    const std::uint8_t first = byte(0);
    if (first < 0x80) {
        point = first;
        return 1;
    }
    std::size_t length = 0;
    char32_t min = 0;
    if ((first & 0xE0) == 0xC0)
        length = 2, point = first & 0x1F, min = 0x80;
    else if ((first & 0xF0) == 0xE0)
        length = 3, point = first & 0x0F, min = 0x800;
    else if ((first & 0xF8) == 0xF0)
        length = 4, point = first & 0x07, min = 0x10000;
    else
        return 0;
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        point = (point << 6) | (byte(i) & 0x3F);
    }
    // The bytes C0 AF decode to 0x2F, below the 0x80 minimum for two bytes, so the overlong form
    // is refused here.
    if (point < min || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
}

bool isControl(char32_t point) { return point < 0x20 || (point >= 0x7F && point <= 0x9F); }

std::string escaped(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        char code[8];
        // Going through uint8_t keeps a negative char from widening to FFFFFFxx; "\x1B" plus its
        // terminator takes five of the eight bytes.
        std::snprintf(code, sizeof code, "\\x%02X", unsigned(std::uint8_t(c)));
        out += code;
    }
    return out;
}

} // namespace

std::string shown(std::string_view text, std::size_t maxCharacters)
{
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size();) {
        // Tested only while text remains, so a text of exactly maxCharacters gets no "…". An
        // escaped sequence counts as one character, however wide it prints.
        if (characters == maxCharacters)
            return out + "…";
        char32_t point = 0;
        const std::size_t length = sequenceAt(text.substr(i), point);
        // Only one byte is consumed, so decoding resumes at the next: E9 41 gives \xE9 and then A.
        if (length == 0)
            out += escaped(text.substr(i, 1)), i += 1;
        else if (isControl(point))
            out += escaped(text.substr(i, length)), i += length;
        else
            out.append(text.substr(i, length)), i += length;
        ++characters;
    }
    return out;
}

std::string quoted(std::string_view text) { return "« " + shown(text) + " »"; }

std::optional<std::string> firstControlCharacter(std::string_view text, bool tabAllowed)
{
    for (std::size_t i = 0; i < text.size();) {
        char32_t point = 0;
        const std::size_t length = sequenceAt(text.substr(i), point);
        // Malformed bytes are not reported here; a caller that must refuse them needs isUtf8() as
        // well.
        if (length == 0) {
            ++i;
            continue;
        }
        if (isControl(point) && !(tabAllowed && point == U'\t'))
            return escaped(text.substr(i, length));
        i += length;
    }
    return std::nullopt;
}

bool isUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        char32_t point = 0;
        const std::size_t length = sequenceAt(text.substr(i), point);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

} // namespace cli
