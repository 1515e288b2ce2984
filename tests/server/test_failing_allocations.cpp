// Memory that runs out inside what libmicrohttpd calls (a request's start, its answer,
// the header visitors, its end, a connection's opening): no exception crosses the
// library's frames; the request is answered 500 or its connection closed, and the
// server answers the next request. The server runs in this process, on a free port,
// so that its allocations can be made to fail one after another.
#include "RawHttp.h"
#include "server/HttpServer.h"
#include "tests/support/FailingAllocations.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

struct Asked {
    const char* what;
    std::string request;
};

TEST(FailingAllocations, EachAllocationOfARequestFailsInTurnAndTheServerGoesOn)
{
    server::SignFiles signs(server::HeldFaces::read(VESK_SOURCE_DIR "/Faces"), "essai", 1, 1 << 20, 8);
    const server::Pages pages = server::Pages::load();
    server::HttpSettings settings;
    settings.listen = {server::parseListenAddress("127.0.0.1:0")};
    server::HttpServer http(signs, pages, settings);
    http.start();
    const int port = http.port();
    ASSERT_NE(port, 0);

    // None of them draws a sign: the failures land in the HTTP side alone.
    const std::vector<Asked> table = {
        {"health", requestText("/healthz")},
        {"a page and its tags", requestText("/", "If-None-Match: \"a\"\r\nIf-None-Match: \"b\"\r\n")},
        {"a sign's tag held", requestText("/signe/22/Tenu.png", "If-None-Match: *\r\n")},
        {"a refused sign", requestText("/signe/99/Inconnu.png")},
        {"an ambiguous framing", requestText("/healthz", "Content-Length: 1\r\nContent-Length: 2\r\n")},
        {"another method", requestText("/healthz", {}, "POST")},
        {"the metrics", requestText("/metrics")},
    };
    for (const Asked& asked : table) {
        SCOPED_TRACE(asked.what);
        int failures = 0;
        bool failed = true;
        for (int nth = 1; failed && nth < 500; ++nth) {
            SCOPED_TRACE(nth);
            {
                failing_allocations::FailingAllocation failing(nth);
                {
                    RawConnection connection(port);
                    ASSERT_TRUE(connection.connected());
                    ASSERT_TRUE(connection.send(asked.request));
                    // An answer (500 when the failure was on its way), or the connection closed.
                    if (const std::optional<HttpReply> reply = connection.reply(5s)) {
                        EXPECT_LE(reply->status, 500);
                        if (reply->status == 500) {
                            EXPECT_EQ(reply->header("connection"), "close");
                        }
                    }
                }
                // Time for the request's end, which follows its answer.
                std::this_thread::sleep_for(20ms);
                failed = failing.failed();
            }
            failures += failed ? 1 : 0;
            const std::optional<HttpReply> next = fetch(port, "/healthz");
            ASSERT_TRUE(next);
            EXPECT_EQ(next->status, 200);
        }
        EXPECT_FALSE(failed) << "still failing after 500 allocations";
        EXPECT_GT(failures, 3);
    }
    EXPECT_TRUE(http.drain(2s));
}

} // namespace
