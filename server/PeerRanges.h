#pragma once
// Client addresses that a route is served to, as an administrator writes them: IPv4 and
// IPv6 addresses, each with an optional prefix length (10.0.0.0/8, ::1, fd00::/8).
#include "sign/Errors.h"

#include <sys/socket.h>

#include <array>
#include <string>
#include <vector>

namespace server {

struct PeerRange {
    bool ipv6 = false;
    // In network order; the first 4 bytes for IPv4. The bits past the prefix are 0.
    std::array<unsigned char, 16> address{};
    unsigned prefix = 0;
};

// The loopback: 127.0.0.0/8 and ::1.
std::vector<PeerRange> loopbackRanges();

// "ADDRESS[/PREFIX][,ADDRESS[/PREFIX]...]". A range with bits set past its prefix
// (10.1.2.3/8) is refused rather than guessed at. sign::Refused (a usage error) naming
// `option` otherwise.
std::vector<PeerRange> parsePeerRanges(const std::string& option, const std::string& text);

// Whether `peer` (AF_INET or AF_INET6) lies in one of `ranges`. An IPv4 client seen
// through an IPv6 socket (::ffff:a.b.c.d) is matched as the IPv4 address it is, so a
// dual-stack listener lets in exactly what a plain IPv4 one would.
bool peerWithin(const sockaddr* peer, const std::vector<PeerRange>& ranges) noexcept;

} // namespace server
