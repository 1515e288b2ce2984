/*
 * Speaks HTTP/1.1 to a server on the loopback address over a plain socket, so that a test controls
 * the bytes sent and the pace of reading. Bytes received past the end of one reply stay in
 * pending_, where the next reply or receive takes them first, so several replies can share a
 * connection. A descriptor of -1 stands for a failed connection, on which nothing is sent or
 * awaited.
 */
#include "RawHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, since poll takes a negative timeout as no limit. With the deadline 5 ms past,
// the result is 0 and poll only looks at what is ready.
int remainingMs(Clock::time_point end)
{
    return int(std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count()));
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

std::string HttpReply::header(const std::string& lowerName) const
{
    const auto found = headers.find(lowerName);
    return found == headers.end() ? std::string() : found->second;
}

RawConnection::RawConnection(int port, bool ipv6, int receiveBuffer, const char* from)
{
    fd_ = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return;
    // Set before connecting, because TCP settles its window scaling in the handshake.
    if (receiveBuffer > 0)
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    int result;
    if (ipv6) {
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_port = htons(std::uint16_t(port));
        address.sin6_addr = in6addr_loopback;
        result = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    } else {
        // Binding fixes the source address the server sees; the port stays 0, so the system picks
        // one.
        if (from) {
            sockaddr_in source{};
            source.sin_family = AF_INET;
            if (::inet_pton(AF_INET, from, &source.sin_addr) != 1
                || ::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(std::uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        result = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    if (result != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RawConnection::~RawConnection()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool RawConnection::send(const std::string& bytes)
{
    std::size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        // One call may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
        // peer into an error return instead of a SIGPIPE that would end the test.
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += std::size_t(n);
    }
    return fd_ >= 0;
}

// Returns at most count bytes, from pending_ alone if it holds any, otherwise from a single recv.
// Empty means the limit passed, the peer closed or the read failed.
std::string RawConnection::receive(std::size_t count, std::chrono::milliseconds limit)
{
    std::string out = pending_.substr(0, std::min(count, pending_.size()));
    pending_.erase(0, out.size());
    if (!out.empty() || fd_ < 0)
        return out;
    pollfd wait{fd_, POLLIN, 0};
    if (::poll(&wait, 1, int(limit.count())) <= 0)
        return out;
    out.resize(count);
    const ssize_t n = ::recv(fd_, out.data(), count, 0);
    out.resize(n > 0 ? std::size_t(n) : 0);
    return out;
}

std::optional<HttpReply> RawConnection::reply(std::chrono::milliseconds limit, bool head)
{
    const auto end = Clock::now() + limit;
    const auto readMore = [&]() {
        pollfd wait{fd_, POLLIN, 0};
        if (fd_ < 0 || ::poll(&wait, 1, remainingMs(end)) <= 0)
            return false;
        char buffer[65536];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        pending_.append(buffer, std::size_t(n));
        return true;
    };
    std::size_t headerEnd;
    while ((headerEnd = pending_.find("\r\n\r\n")) == std::string::npos)
        if (!readMore())
            return std::nullopt;
    HttpReply out;
    const std::string head_ = pending_.substr(0, headerEnd);
    std::size_t lineEnd = head_.find("\r\n");
    const std::string statusLine = head_.substr(0, lineEnd);
    // "HTTP/1.1 200" is 12 characters long and its status starts at index 9, the offset used
    // below.
    if (statusLine.size() < 12 || statusLine.compare(0, 5, "HTTP/") != 0)
        return std::nullopt;
    out.status = std::atoi(statusLine.c_str() + 9);
    // lineEnd stands on the line break before the header to read, so the header starts 2 past it.
    // A repeated name keeps its last value.
    while (lineEnd != std::string::npos && lineEnd < head_.size()) {
        const std::size_t next = head_.find("\r\n", lineEnd + 2);
        const std::string line = head_.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
        if (const std::size_t colon = line.find(':'); colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            out.headers[lower(line.substr(0, colon))] = value;
        }
        lineEnd = next;
    }
    pending_.erase(0, headerEnd + 4);
    // A HEAD reply or a 304 may announce a content-length without sending that body; waiting for
    // it would run into the limit.
    std::size_t length = 0;
    if (!head && out.status != 304 && out.headers.count("content-length"))
        length = std::stoul(out.headers["content-length"]);
    while (pending_.size() < length)
        if (!readMore())
            return std::nullopt;
    out.body = pending_.substr(0, length);
    pending_.erase(0, length);
    return out;
}

bool RawConnection::closedWithin(std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    while (fd_ >= 0) {
        pollfd wait{fd_, POLLIN, 0};
        if (::poll(&wait, 1, remainingMs(end)) <= 0)
            return false;
        char buffer[4096];
        // Data still arriving is dropped; end of file or an error such as a reset counts as
        // closed.
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0)
            return true;
    }
    return true;
}

// Each extra header must bring its own line break; the last one added here is the blank line that
// ends the head.
std::string requestText(const std::string& target, const std::string& extraHeaders, const std::string& method)
{
    return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
}

std::optional<HttpReply> fetch(int port, const std::string& target, const std::string& extraHeaders,
                               const std::string& method)
{
    RawConnection connection(port);
    if (!connection.connected() || !connection.send(requestText(target, extraHeaders, method)))
        return std::nullopt;
    return connection.reply(10s, method == "HEAD");
}
