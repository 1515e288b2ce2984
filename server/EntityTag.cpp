/*
 * Makes quoted tags from a running 64-bit hash and compares them with the list a client sends.
 * Each fnv1a call can continue from the last result, so hashing pieces in turn equals hashing them
 * joined.
 */
#include "server/EntityTag.h"

#include <cstdio>

namespace server {

namespace {

std::string quotedHex(std::uint64_t value)
{
    char text[24];
    // Padded to 16 digits: 0x1f gives "000000000000001f" in quotes, 18 characters and the NUL.
    std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(value));
    return text;
}

} // namespace

std::uint64_t fnv1a(std::string_view bytes, std::uint64_t hash)
{
    for (char c : bytes) {
        // Without the cast, a signed char above 0x7F would also flip the hash's upper bits.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::string signTag(std::string_view canonicalTarget, std::string_view version, std::uint64_t faceDigest)
{
    std::uint64_t hash = fnv1a(version);
    // The newline keeps version "1" with target "2/x" apart from "12" with "/x".
    hash = fnv1a(std::string_view("\n", 1), hash);
    hash = fnv1a(canonicalTarget, hash);
    // Lowest byte first by shifting, so the machine's byte order does not matter.
    for (int shift = 0; shift < 64; shift += 8) {
        const char byte = char((faceDigest >> shift) & 0xFF);
        hash = fnv1a(std::string_view(&byte, 1), hash);
    }
    return quotedHex(hash);
}

std::string contentTag(std::string_view bytes) { return quotedHex(fnv1a(bytes)); }

bool noneMatchHolds(std::string_view ifNoneMatch, std::string_view tag)
{
    const auto opaque = [](std::string_view t) { return t.starts_with("W/") ? t.substr(2) : t; };
    while (!ifNoneMatch.empty()) {
        const std::size_t comma = ifNoneMatch.find(',');
        const std::string_view item = trimmed(ifNoneMatch.substr(0, comma));
        // Empty items, as in "a,,b", match nothing.
        if (item == "*" || (!item.empty() && opaque(item) == opaque(tag)))
            return true;
        if (comma == std::string_view::npos)
            break;
        ifNoneMatch.remove_prefix(comma + 1);
    }
    return false;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace server
