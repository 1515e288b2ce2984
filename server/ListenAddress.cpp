/*
 * Turns the text of a --listen option into socket addresses, and a listening socket back into the
 * same kind of record. Parsing goes from the whole text to host and port, and throws sign::Refused
 * quoting the text when either is wrong; reading a descriptor reports failure with an empty
 * optional instead. In both directions the ipv6 flag is set to match the family stored in the
 * socket field, because the comparison and the port reading choose their cast by it alone.
 */
#include "server/ListenAddress.h"

#include "sign/Errors.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <charconv>
#include <cstdint>
#include <cstring>

namespace server {

namespace {

// A port, 0 to 65535, in decimal digits alone.
std::optional<unsigned long> portNumber(const std::string& text)
{
    unsigned long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars takes no sign or space for an unsigned value, and the test on `stop` refuses
    // trailing text: "80a" stops at the "a". Leading zeros pass up to nine characters.
    if (text.empty() || text.size() > 9 || error != std::errc() || stop != end || value > 65535)
        return std::nullopt;
    return value;
}

} // namespace

ListenAddress parseListenAddress(const std::string& text)
{
    const sign::Refused wrong("--listen attend ADRESSE:PORT, par exemple 127.0.0.1:8080 ou [::1]:8080, pas « "
                              + text + " »");
    // The last colon, since an IPv6 host has its own: "[::1]:8080" splits into "[::1]" and "8080".
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        throw wrong;
    std::string host = text.substr(0, colon);
    const std::optional<unsigned long> port = portNumber(text.substr(colon + 1));
    if (!port)
        throw wrong;
    ListenAddress out;
    out.shown = text;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&out.socket);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(std::uint16_t(*port));
        if (::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) != 1)
            throw wrong;
        out.ipv6 = true;
        return out;
    }
    // An IPv6 address without brackets ends here and is refused: "::1:8080" leaves "::1", which is
    // no IPv4 address.
    auto* v4 = reinterpret_cast<sockaddr_in*>(&out.socket);
    v4->sin_family = AF_INET;
    v4->sin_port = htons(std::uint16_t(*port));
    if (::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) != 1)
        throw wrong;
    return out;
}

std::vector<ListenAddress> parseListenAddresses(const std::string& text)
{
    if (text.starts_with("*:")) {
        const std::string port = text.substr(2);
        try {
            return {parseListenAddress("[::]:" + port), parseListenAddress("0.0.0.0:" + port)};
        } catch (const sign::Refused&) {
            // Said with what was typed.
        }
    }
    // A bad port after "*:" is refused again here: "*:99999" is quoted as such, not as
    // "[::]:99999".
    return {parseListenAddress(text)};
}

bool sameAddress(const ListenAddress& one, const ListenAddress& other)
{
    // The text shown plays no part, so two spellings of one IPv6 address and port are equal.
    if (one.ipv6 != other.ipv6)
        return false;
    if (one.ipv6) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(one.socket);
        const auto& b = reinterpret_cast<const sockaddr_in6&>(other.socket);
        return a.sin6_port == b.sin6_port && std::memcmp(&a.sin6_addr, &b.sin6_addr, sizeof a.sin6_addr) == 0;
    }
    const auto& a = reinterpret_cast<const sockaddr_in&>(one.socket);
    const auto& b = reinterpret_cast<const sockaddr_in&>(other.socket);
    return a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

int portOf(const ListenAddress& address)
{
    return address.ipv6 ? ntohs(reinterpret_cast<const sockaddr_in6&>(address.socket).sin6_port)
                        : ntohs(reinterpret_cast<const sockaddr_in&>(address.socket).sin_port);
}

std::optional<ListenAddress> boundAddress(int fd)
{
    int type = 0, listening = 0;
    socklen_t size = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_STREAM)
        return std::nullopt;
    // Set again because getsockopt writes the length it used back into it.
    size = sizeof listening;
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening)
        return std::nullopt;
    ListenAddress out;
    size = sizeof out.socket;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&out.socket), &size) != 0)
        return std::nullopt;
    char host[INET6_ADDRSTRLEN] = {};
    if (out.socket.ss_family == AF_INET6) {
        // Set before portOf is called below, which reads the flag to find the port.
        out.ipv6 = true;
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(out.socket).sin6_addr, host, sizeof host);
        out.shown = "[" + std::string(host) + "]:" + std::to_string(portOf(out));
    } else if (out.socket.ss_family == AF_INET) {
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(out.socket).sin_addr, host, sizeof host);
        out.shown = std::string(host) + ":" + std::to_string(portOf(out));
    } else {
        // A listening stream socket of another family, such as a Unix one, has no port to show.
        return std::nullopt;
    }
    return out;
}

} // namespace server
