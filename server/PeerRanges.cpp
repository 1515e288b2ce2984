/*
 * Turns an administrator's comma-separated address list into ranges, and tests a socket's peer
 * against them. Parsing and matching keep one convention: an IPv4 address written or seen inside
 * IPv6 is reduced to its 4 bytes first, so both sides compare in the same family. The rest is a
 * comparison of leading bits in network order.
 */
#include "server/PeerRanges.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace server {

namespace {

constexpr unsigned char MappedMark[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};

bool ipv4Mapped(const unsigned char* address) { return std::memcmp(address, MappedMark, sizeof MappedMark) == 0; }

// Whether the first `prefix` bits of `a` and `b` are the same.
bool samePrefix(const unsigned char* a, const unsigned char* b, unsigned prefix)
{
    const unsigned whole = prefix / 8, rest = prefix % 8;
    if (std::memcmp(a, b, whole) != 0)
        return false;
    // Returns before a[whole] is read: for a full prefix (32 or 128 bits) that index lies just
    // past the address.
    if (rest == 0)
        return true;
    // For a prefix of 12, whole is 1 and rest is 4: the mask is 0xf0, and the second byte counts
    // by its high half alone.
    const unsigned char mask = static_cast<unsigned char>(0xff << (8 - rest));
    return (a[whole] & mask) == (b[whole] & mask);
}

bool hostBitsClear(const PeerRange& range)
{
    const unsigned size = range.ipv6 ? 16 : 4;
    for (unsigned bit = range.prefix; bit < size * 8; ++bit)
        if (range.address[bit / 8] & (0x80 >> (bit % 8)))
            return false;
    return true;
}

std::optional<unsigned> prefixLength(const std::string& text, unsigned max)
{
    // At most three digits, so std::stoul can neither throw nor overflow; a sign or a space is
    // refused, a leading zero is not.
    if (text.empty() || text.size() > 3 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const unsigned value = unsigned(std::stoul(text));
    if (value > max)
        return std::nullopt;
    return value;
}

PeerRange parseRange(const std::string& option, const std::string& item)
{
    const sign::Refused wrong(option + " attend des adresses IPv4 ou IPv6 séparées par des virgules, chacune avec "
                              "un préfixe /N en option (par exemple 127.0.0.1,10.0.0.0/8,::1), "
                              + (item.empty() ? std::string("pas d'adresse vide") : "pas « " + item + " »"));
    const std::size_t slash = item.find('/');
    const std::string address = item.substr(0, slash);
    PeerRange range;
    range.ipv6 = address.find(':') != std::string::npos;
    if (::inet_pton(range.ipv6 ? AF_INET6 : AF_INET, address.c_str(), range.address.data()) != 1)
        throw wrong;
    const unsigned bits = range.ipv6 ? 128 : 32;
    range.prefix = bits;
    if (slash != std::string::npos) {
        const std::optional<unsigned> prefix = prefixLength(item.substr(slash + 1), bits);
        if (!prefix)
            throw wrong;
        range.prefix = *prefix;
    }
    if (!hostBitsClear(range))
        throw sign::Refused(option + " : « " + item + " » a des bits d'adresse après son préfixe /"
                            + std::to_string(range.prefix) + " ; une plage s'écrit avec ces bits à 0");
    // Written as IPv4 within IPv6 (::ffff:10.0.0.0/104), it is the IPv4 range, as the
    // peers are.
    if (range.ipv6 && range.prefix >= 96 && ipv4Mapped(range.address.data())) {
        std::memmove(range.address.data(), range.address.data() + 12, 4);
        std::fill(range.address.begin() + 4, range.address.end(), 0);
        range.ipv6 = false;
        range.prefix -= 96;
    }
    return range;
}

} // namespace

std::vector<PeerRange> loopbackRanges()
{
    PeerRange v4;
    v4.address[0] = 127;
    v4.prefix = 8;
    PeerRange v6;
    v6.ipv6 = true;
    v6.address[15] = 1;
    v6.prefix = 128;
    return {v4, v6};
}

std::vector<PeerRange> parsePeerRanges(const std::string& option, const std::string& text)
{
    std::vector<PeerRange> ranges;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        // Without a comma, npos - from is still at least what remains, so substr takes the rest.
        // An empty text or a trailing comma gives an empty item, which parseRange refuses.
        ranges.push_back(parseRange(option, text.substr(from, comma - from)));
        if (comma == std::string::npos)
            return ranges;
        from = comma + 1;
    }
}

bool peerWithin(const sockaddr* peer, const std::vector<PeerRange>& ranges) noexcept
{
    if (!peer)
        return false;
    bool ipv6 = false;
    const unsigned char* address = nullptr;
    if (peer->sa_family == AF_INET) {
        address = reinterpret_cast<const unsigned char*>(&reinterpret_cast<const sockaddr_in*>(peer)->sin_addr);
    } else if (peer->sa_family == AF_INET6) {
        address = reinterpret_cast<const unsigned char*>(&reinterpret_cast<const sockaddr_in6*>(peer)->sin6_addr);
        ipv6 = !ipv4Mapped(address);
        if (!ipv6)
            address += 12;
    } else {
        return false;
    }
    return std::any_of(ranges.begin(), ranges.end(), [&](const PeerRange& range) {
        return range.ipv6 == ipv6 && samePrefix(range.address.data(), address, range.prefix);
    });
}

} // namespace server
