/*
 * Converts between the bytes of a URL and text, strictly on the way in and without failing on bad
 * text on the way out. A line being read goes through percentDecoded and then utf16FromUtf8, each
 * of which gives nullopt for the whole input at its first malformed sequence. Writing goes the
 * other way, through utf8FromUtf16 and then percentEncoded. shownInMessage is for display only: it
 * leaves % as it is, so its output cannot be decoded back for certain.
 */
#include "server/UrlText.h"

#include "sign/Color.h"

#include <cstdint>

namespace server {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// Takes an unsigned byte so that the shift gives an index from 0 to 15: 0xE9 is written "%E9".
void appendPercent(std::string& out, unsigned char byte)
{
    out += '%';
    out += HexDigits[byte >> 4];
    out += HexDigits[byte & 0xF];
}

// Plain ASCII ranges, so the result does not depend on the locale. The characters that would cut
// or alter an address (% / ? # and the space) are not kept.
bool keptInUrl(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    for (char kept : std::string_view("-._~!$&'()*+,;=:@"))
        if (c == static_cast<unsigned char>(kept))
            return true;
    return false;
}

// Checks nothing: the caller must not pass a surrogate or a value above U+10FFFF. U+00E9 takes two
// bytes, 0xC0 | 3 and 0x80 | 0x29, that is C3 A9.
void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

} // namespace

std::optional<std::string> percentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Written as a subtraction from the size, which cannot wrap as i is below it. "%4" at the
        // end is refused here, before the two digits are read.
        if (text.size() - i < 3)
            return std::nullopt;
        const int high = sign::hexDigit(text[i + 1]);
        const int low = sign::hexDigit(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // Decoded once only: "%2541" gives "%41", as the loop goes on past the digits.
        out += char(high * 16 + low);
        i += 2;
    }
    return out;
}

std::optional<std::u16string> utf16FromUtf8(std::string_view bytes)
{
    std::u16string out;
    // Enough for the whole result, since no sequence gives more UTF-16 units than it has bytes.
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out += char16_t(lead);
            ++i;
            continue;
        }
        // The length a lead byte announces, and the least code point that length may
        // carry (anything less is an overlong form).
        std::size_t length;
        char32_t code, least;
        // C0 and C1 are left out because they could only start overlong forms of ASCII. Bytes 80
        // to BF cannot lead, and F5 and up would pass U+10FFFF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07, least = 0x10000;
        } else {
            return std::nullopt;
        }
        if (bytes.size() - i < length)
            return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            code = (code << 6) | (next & 0x3F);
        }
        // E0 80 AF carries 0x2F, below 0x800, and is refused as overlong; ED A0 80 carries the
        // surrogate D800; F4 90 80 80 carries 0x110000.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        if (code >= 0x10000) {
            // The 20 bits left are split in two halves of 10: U+1F600 leaves 0xF600, which gives
            // D83D and DE00.
            code -= 0x10000;
            out += char16_t(0xD800 + (code >> 10));
            out += char16_t(0xDC00 + (code & 0x3FF));
        } else {
            out += char16_t(code);
        }
        i += length;
    }
    return out;
}

std::string utf8FromUtf16(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            // The low half was used with the high one; read again, it would count as unpaired.
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // Replaces this unit alone, and the next one is read for itself: D83D followed by "A"
            // gives U+FFFD and "A".
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::string percentEncoded(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (keptInUrl(byte))
            out += c;
        else
            appendPercent(out, byte);
    }
    return out;
}

std::string shownInMessage(std::string_view piece, std::size_t maxBytes)
{
    std::string out;
    for (char c : piece) {
        // Tested before each byte, so a piece of exactly maxBytes printable characters gets no
        // "…". An escape is never split: begun at 39 of 40 bytes, it ends at 42.
        if (out.size() >= maxBytes) {
            out += "…";
            break;
        }
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F)
            out += c;
        else
            appendPercent(out, byte);
    }
    return out;
}

} // namespace server
