// The real server against an adversary: a log nobody reads, one address that takes
// every connection it can, and requests framed so that a proxy in front could read them
// otherwise than the server.
#include "Programs.h"
#include "RawHttp.h"

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

TEST(Hostile, ALogNobodyReadsNeverStopsTheAnswers)
{
    ServerProcess server({"--faces", sampleFaces()});
    ASSERT_NE(server.port(), 0) << server.errors();
    server.stallErrors();
    // Long targets, so that the log's pipe (64 KiB) fills within a few hundred lines.
    const std::string padding(200, 'a');
    RawConnection kept(server.port());
    ASSERT_TRUE(kept.connected());
    int answered = 0;
    for (int i = 0; i < 2000; ++i) {
        ASSERT_TRUE(kept.send(requestText("/healthz?" + padding + std::to_string(i))));
        const std::optional<HttpReply> reply = kept.reply(5s);
        ASSERT_TRUE(reply) << "request " << i << " unanswered";
        answered += reply->status == 200 ? 1 : 0;
    }
    EXPECT_EQ(answered, 2000);
    EXPECT_EQ(fetch(server.port(), "/healthz").value_or(HttpReply{}).status, 200);
    EXPECT_EQ(fetch(server.port(), "/signe/22/Journal_bouch%C3%A9.png").value_or(HttpReply{}).status, 200);

    // Once the log is read again, the next line that gets through tells what was lost.
    server.readErrorsAgain();
    ASSERT_TRUE(server.saysWithin("lignes du journal perdues", 5s));
    // The metrics count every line that was lost, as the log tells them once a line
    // gets through after the last loss.
    ASSERT_TRUE(fetch(server.port(), "/healthz?relu"));
    ASSERT_TRUE(server.saysWithin("GET /healthz?relu 200", 5s));
    const std::string errors = server.errors();
    std::size_t told = 0;
    const std::regex note("([0-9]+) lignes du journal perdues");
    for (auto it = std::sregex_iterator(errors.begin(), errors.end(), note); it != std::sregex_iterator(); ++it)
        told += std::stoul((*it)[1]);
    const std::string metrics = fetch(server.port(), "/metrics").value_or(HttpReply{}).body;
    EXPECT_NE(metrics.find("\nvesk_mivalys2_log_lines_dropped_total " + std::to_string(told) + "\n"), std::string::npos)
        << told << " lost:\n" << metrics;
    server.stallErrors();
    // A stop with the log stuck again ends within the drain's limit.
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(fetch(server.port(), "/healthz?" + padding));
    const auto stopped = Clock::now();
    server.signal(SIGTERM);
    EXPECT_EQ(server.exitCode(8s), 0);
    EXPECT_LT(Clock::now() - stopped, 7s);
}

// Enough descriptors for the greedy client's sockets.
bool descriptorsFor(rlim_t count)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return false;
    if (limit.rlim_cur < count && limit.rlim_max >= count) {
        limit.rlim_cur = count;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    return limit.rlim_cur >= count;
}

TEST(Hostile, AGreedyAddressIsRefusedWhileOthersAreServed)
{
    // More idle sockets than the server holds connections in all.
    constexpr int Greedy = 1100;
    ASSERT_TRUE(descriptorsFor(Greedy + 100));
    ServerProcess server({"--faces", sampleFaces(), "--quiet", "--timeout", "30"});
    ASSERT_NE(server.port(), 0) << server.errors();
    std::vector<std::unique_ptr<RawConnection>> greedy;
    for (int i = 0; i < Greedy; ++i) {
        greedy.push_back(std::make_unique<RawConnection>(server.port(), false, 0, "127.0.0.2"));
        ASSERT_TRUE(greedy.back()->connected()) << i;
    }
    // The server takes a fair share of them and closes the rest as it accepts them.
    const auto refusedNow = [&] {
        int refused = 0;
        for (const auto& connection : greedy)
            refused += connection->closedWithin(0ms) ? 1 : 0;
        return refused;
    };
    int refused = 0;
    for (const auto end = Clock::now() + 20s; Clock::now() < end && refused < Greedy - 64;
         std::this_thread::sleep_for(200ms))
        refused = refusedNow();
    EXPECT_EQ(refused, Greedy - 64);
    // Another address is served at once, connection after connection, while the greedy
    // one still holds what it was given.
    for (int i = 0; i < 5; ++i) {
        RawConnection other(server.port());
        ASSERT_TRUE(other.connected());
        ASSERT_TRUE(other.send(requestText("/signe/22/Voisin_" + std::to_string(i) + ".png")));
        const std::optional<HttpReply> reply = other.reply(3s);
        ASSERT_TRUE(reply) << i;
        EXPECT_EQ(reply->status, 200);
    }
    // The greedy address's next connection is refused too.
    RawConnection more(server.port(), false, 0, "127.0.0.2");
    ASSERT_TRUE(more.connected());
    EXPECT_TRUE(more.closedWithin(3s));
}

// Who answers a malformed request: the server, with its own 400, or libmicrohttpd,
// which refuses some before the server sees them.
enum class By { Server, Library };

struct Framed {
    const char* what;
    std::string request;
    By by = By::Server;
};

TEST(Hostile, AmbiguousFramingIsRefused400AndTheConnectionClosed)
{
    ServerProcess server({"--faces", sampleFaces(), "--quiet"});
    ASSERT_NE(server.port(), 0) << server.errors();
    // A second request hidden after each: it must never be answered.
    const std::string hidden = "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n";
    const std::string body54 = hidden + std::string(54 - hidden.size(), 'x');
    const std::vector<Framed> table = {
        {"two Content-Length", "GET /signe/22/a.png HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nContent-Length: 54\r\n\r\n"
                                   + body54},
        {"two equal Content-Length",
         "GET /healthz HTTP/1.1\r\nHost: x\r\nContent-Length: 54\r\nContent-Length: 54\r\n\r\n" + body54},
        {"Content-Length and Transfer-Encoding",
         "GET /healthz HTTP/1.1\r\nHost: x\r\nContent-Length: 54\r\nTransfer-Encoding: chunked\r\n\r\n" + body54},
        {"Transfer-Encoding folded",
         "GET /healthz HTTP/1.1\r\nHost: x\r\nTransfer-Encoding:\r\n chunked\r\n\r\n0\r\n\r\n" + hidden},
        {"Content-Length folded", "GET /healthz HTTP/1.1\r\nHost: x\r\nContent-Length:\r\n 54\r\n\r\n" + body54},
        {"Content-Length continued", "GET /healthz HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\t4\r\n\r\n" + body54},
        {"a blank before the colon", "GET /healthz HTTP/1.1\r\nHost: x\r\nContent-Length : 54\r\n\r\n" + body54},
        {"a framing name with more after it",
         "GET /healthz HTTP/1.1\r\nHost: x\r\nTransfer-Encoding-X: chunked\r\n\r\n" + hidden},
        {"another header folded", "GET /healthz HTTP/1.1\r\nHost: x\r\nX-Plie: a\r\n\tb\r\n\r\n" + hidden},
        {"HTTP/1.1 without Host", "GET /healthz HTTP/1.1\r\n\r\n" + hidden},
        {"two Host", "GET /healthz HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n" + hidden},
        {"HTTP/1.2", "GET /healthz HTTP/1.2\r\nHost: x\r\n\r\n" + hidden},
        {"a raw space in the target", "GET /signe/22/a b.png HTTP/1.1\r\nHost: x\r\n\r\n" + hidden},
        {"an escape in a value", "GET /healthz HTTP/1.1\r\nHost: x\r\nX-Esc: a\x1b[2Jb\r\n\r\n" + hidden},
        {"a target in authority form", "GET 127.0.0.1:80 HTTP/1.1\r\nHost: x\r\n\r\n" + hidden},
        {"a target with user information", "GET http://u@x/healthz HTTP/1.1\r\nHost: x\r\n\r\n" + hidden},
        // Refused by the library, with its own page, before the server sees them.
        {"HTTP/2.0", "GET /healthz HTTP/2.0\r\nHost: x\r\n\r\n" + hidden, By::Library},
        {"HTTP/0.9", "GET /healthz HTTP/0.9\r\nHost: x\r\n\r\n" + hidden, By::Library},
        {"a NUL in a value", std::string("GET /healthz HTTP/1.1\r\nHost: x\r\nX-Nul: a\0b\r\n\r\n", 44) + hidden,
         By::Library},
        {"a signed Content-Length", "GET /healthz HTTP/1.1\r\nHost: x\r\nContent-Length: +54\r\n\r\n" + body54,
         By::Library},
        {"a Content-Length of letters", "GET /healthz HTTP/1.1\r\nHost: x\r\nContent-Length: abc\r\n\r\n" + hidden,
         By::Library},
        {"a Content-Length past 64 bits",
         "GET /healthz HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999999999999999\r\n\r\n" + hidden, By::Library},
    };
    for (const Framed& row : table) {
        SCOPED_TRACE(row.what);
        RawConnection connection(server.port());
        ASSERT_TRUE(connection.connected());
        ASSERT_TRUE(connection.send(row.request));
        if (row.by == By::Library) {
            // Whatever the library says, the hidden request is never answered.
            std::string said;
            for (std::string more; !(more = connection.receive(65536, 3s)).empty();)
                said += more;
            EXPECT_TRUE(said.rfind("HTTP/1.1 400 ", 0) == 0 || said.rfind("HTTP/1.1 413 ", 0) == 0
                        || said.rfind("HTTP/1.1 505 ", 0) == 0)
                << said;
            EXPECT_EQ(said.find("200 OK"), std::string::npos) << said;
            EXPECT_TRUE(connection.closedWithin(1s));
            continue;
        }
        const std::optional<HttpReply> reply = connection.reply(5s);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400) << reply->body;
        EXPECT_EQ(reply->header("connection"), "close");
        EXPECT_EQ(reply->header("content-type"), "text/plain; charset=utf-8");
        EXPECT_FALSE(reply->body.empty());
        // Nothing more: no second answer, whatever followed the request.
        EXPECT_TRUE(connection.closedWithin(3s));
        EXPECT_EQ(connection.reply(0ms), std::nullopt);
    }
    // The server is unharmed, and a sound request with an empty header or a body's
    // length of 0 is still served.
    EXPECT_EQ(fetch(server.port(), "/healthz", "X-Vide:\r\nContent-Length: 0\r\n").value_or(HttpReply{}).status, 200);
}

TEST(Hostile, AnAbsoluteFormTargetIsTheSameAddress)
{
    ServerProcess server({"--faces", sampleFaces(), "--quiet"});
    ASSERT_NE(server.port(), 0) << server.errors();
    const std::optional<HttpReply> plain = fetch(server.port(), "/signe/22/Absolue.png?board=FFFF00");
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->status, 200);
    for (const std::string target : {"http://127.0.0.1/signe/22/Absolue.png?board=FFFF00",
                                     "HTTP://signes.example:8080/signe/22/Absolue.png?board=FFFF00"}) {
        SCOPED_TRACE(target);
        const std::optional<HttpReply> reply = fetch(server.port(), target);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->body, plain->body);
        EXPECT_EQ(reply->header("etag"), plain->header("etag"));
    }
    EXPECT_EQ(fetch(server.port(), "http://127.0.0.1/healthz").value_or(HttpReply{}).status, 200);
    EXPECT_EQ(fetch(server.port(), "http://127.0.0.1").value_or(HttpReply{}).header("content-type"),
              fetch(server.port(), "/").value_or(HttpReply{}).header("content-type"));
}

} // namespace
