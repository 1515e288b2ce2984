#pragma once
// HTTP as the tests speak it to the real server: raw bytes on a socket, so that a test
// can send what no well-behaved client would (a request cut short, trickled, hostile)
// and read exactly what came back.
#include <chrono>
#include <map>
#include <optional>
#include <string>

using namespace std::chrono_literals;

struct HttpReply {
    int status = 0;
    // Header names in lower case.
    std::map<std::string, std::string> headers;
    std::string body;

    std::string header(const std::string& lowerName) const;
};

class RawConnection {
public:
    // Connects to 127.0.0.1:port (or [::1] with ipv6); connected() says whether it did.
    // `receiveBuffer`: a small socket buffer, for a client that reads slowly. `from`:
    // another loopback address to connect from ("127.0.0.2"), IPv4 only.
    explicit RawConnection(int port, bool ipv6 = false, int receiveBuffer = 0, const char* from = nullptr);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd_ >= 0; }
    bool send(const std::string& bytes);
    // One whole reply (its body read by Content-Length; none for HEAD or 304), or
    // nullopt when none came whole within `limit`.
    std::optional<HttpReply> reply(std::chrono::milliseconds limit = 10s, bool head = false);
    // Up to `count` bytes, waiting at most `limit` for the first of them.
    std::string receive(std::size_t count, std::chrono::milliseconds limit);
    // Whether the server closed the connection within `limit`.
    bool closedWithin(std::chrono::milliseconds limit);

private:
    int fd_ = -1;
    std::string pending_;
};

// "GET <target> HTTP/1.1" with Host and any extra header lines ("Name: value\r\n").
std::string requestText(const std::string& target, const std::string& extraHeaders = {},
                        const std::string& method = "GET");

// One request on a connection of its own.
std::optional<HttpReply> fetch(int port, const std::string& target, const std::string& extraHeaders = {},
                               const std::string& method = "GET");
