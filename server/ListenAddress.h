#pragma once
// Where the server listens: the addresses --listen names, and those of the sockets a
// service manager hands over, spelt alike.
#include <sys/socket.h>

#include <optional>
#include <string>
#include <vector>

namespace server {

// A numeric IPv4 or IPv6 address and a port (0: any free one).
struct ListenAddress {
    sockaddr_storage socket{};
    bool ipv6 = false;
    std::string shown; // "127.0.0.1:8080", "[::1]:8080"
};

// "127.0.0.1:8080", "0.0.0.0:80", "[::1]:8080", "[::]:8080". A usage error
// (sign::Refused) otherwise.
ListenAddress parseListenAddress(const std::string& text);
// As parseListenAddress, and "*:PORT": every interface in both IPv6 and IPv4, on two
// sockets ([::]:PORT, which takes IPv6 alone, and 0.0.0.0:PORT).
std::vector<ListenAddress> parseListenAddresses(const std::string& text);

// The same address and port.
bool sameAddress(const ListenAddress& one, const ListenAddress& other);
int portOf(const ListenAddress& address);

// The address that `fd` listens on, when it is a TCP socket over IPv4 or IPv6 that
// listens; nullopt for any other descriptor.
std::optional<ListenAddress> boundAddress(int fd);

} // namespace server
