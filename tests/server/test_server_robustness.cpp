// The real server against clients that misbehave or crowd it: connections that never
// finish their headers, headers trickled a byte at a time, idle connections, more signs
// than the render queue holds, and a stop while answers are under way.
#include "Programs.h"
#include "RawHttp.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

TEST(Robustness, ThreeHundredConnectionsThatNeverFinishTheirHeadersDelayNoOne)
{
    // Every connection from one address, as from a proxy.
    ServerProcess server({"--faces", sampleFaces(), "--quiet", "--timeout", "4", "--max-per-address", "0"});
    ASSERT_NE(server.port(), 0) << server.errors();
    std::vector<std::unique_ptr<RawConnection>> stuck;
    for (int i = 0; i < 300; ++i) {
        stuck.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(stuck.back()->connected()) << i;
        ASSERT_TRUE(stuck.back()->send("GET /signe/22/bloque" + std::to_string(i) + ".png HTTP/1.1\r\nHost: x\r\n"));
    }
    // A sign never drawn, so that the answer needs a render thread too.
    const std::optional<HttpReply> reply = fetch(server.port(), "/signe/21/Pas_bloqu%C3%A9.png");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    // Answered while all 300 were still held open: none had reached its deadline.
    int closedEarly = 0;
    for (const auto& connection : stuck)
        closedEarly += connection->closedWithin(0ms) ? 1 : 0;
    EXPECT_EQ(closedEarly, 0);
    // Then their deadline closes them, without an answer.
    for (const auto& connection : stuck)
        EXPECT_TRUE(connection->closedWithin(7s));
    EXPECT_EQ(fetch(server.port(), "/healthz").value_or(HttpReply{}).status, 200);
}

TEST(Robustness, HeadersTrickledAByteAtATimeAreCutAtTheDeadline)
{
    ServerProcess server({"--faces", sampleFaces(), "--quiet", "--timeout", "2"});
    ASSERT_NE(server.port(), 0) << server.errors();
    RawConnection slow(server.port());
    ASSERT_TRUE(slow.connected());
    ASSERT_TRUE(slow.send("GET /healthz HTTP/1.1\r\nX-Lent: "));
    // Never idle for more than a fifth of a second, so no idle timeout applies.
    bool closed = false;
    const auto end = Clock::now() + 8s;
    while (!closed && Clock::now() < end) {
        slow.send("a");
        closed = slow.closedWithin(200ms);
    }
    EXPECT_TRUE(closed);
}

TEST(Robustness, AGetWithABodyThatNeverEndsIsAnsweredWithoutReadingIt)
{
    ServerProcess server({"--faces", sampleFaces(), "--quiet"});
    ASSERT_NE(server.port(), 0) << server.errors();
    RawConnection sender(server.port());
    ASSERT_TRUE(sender.connected());
    ASSERT_TRUE(sender.send("GET /signe/22/Corps.png HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\nabc"));
    // Well before the 10 s of silence that would close the connection.
    const std::optional<HttpReply> reply = sender.reply(5s);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_TRUE(sender.closedWithin(2s));
}

TEST(Robustness, IdleConnectionsAreClosedAfterTheTimeout)
{
    ServerProcess server({"--faces", sampleFaces(), "--quiet", "--timeout", "1"});
    ASSERT_NE(server.port(), 0) << server.errors();
    RawConnection silent(server.port());
    RawConnection keptAlive(server.port());
    ASSERT_TRUE(silent.connected() && keptAlive.connected());
    ASSERT_TRUE(keptAlive.send(requestText("/healthz")));
    ASSERT_TRUE(keptAlive.reply());
    EXPECT_TRUE(silent.closedWithin(4s));
    EXPECT_TRUE(keptAlive.closedWithin(4s));
}

TEST(Robustness, AFullRenderQueueAnswers503WithRetryAfter)
{
    // One render thread, which queues what it draws within its wait budget (a second):
    // after a hundred enlarged signs it knows what one takes (a few milliseconds), so
    // that 600 more at once are more than it queues.
    ServerProcess server({"--faces", sampleFaces(), "--quiet", "--threads", "1", "--max-per-address", "0"});
    ASSERT_NE(server.port(), 0) << server.errors();
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(fetch(server.port(), "/signe/22/Avant_" + std::to_string(i) + ".png?scale=4").value_or(HttpReply{}).status,
                  200);
    std::vector<std::unique_ptr<RawConnection>> crowd;
    for (int i = 0; i < 600; ++i) {
        crowd.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(crowd.back()->connected());
    }
    for (int i = 0; i < 600; ++i)
        ASSERT_TRUE(crowd[std::size_t(i)]->send(requestText("/signe/2" + std::to_string(i % 8) + "/Foule_"
                                                             + std::to_string(i) + ".png?scale=4")));
    int made = 0, busy = 0;
    for (const auto& connection : crowd) {
        const std::optional<HttpReply> reply = connection->reply(30s);
        ASSERT_TRUE(reply);
        if (reply->status == 200) {
            ++made;
            EXPECT_EQ(reply->body.rfind("\x89PNG", 0), 0u);
        } else {
            ASSERT_EQ(reply->status, 503) << reply->body;
            ++busy;
            EXPECT_EQ(reply->header("retry-after"), "1");
            EXPECT_EQ(reply->body, "trop de pancartes en attente : réessayez dans un instant\n");
        }
    }
    EXPECT_GE(made, 20);
    EXPECT_GT(busy, 0);
    // Once the queue has drained, signs are made again.
    EXPECT_EQ(fetch(server.port(), "/signe/22/Apr%C3%A8s.gif").value_or(HttpReply{}).status, 200);
}

TEST(Robustness, AStopFinishesTheAnswersUnderWayAndTakesNoNewConnection)
{
    ServerProcess server({"--faces", sampleFaces(), "--threads", "1"});
    ASSERT_NE(server.port(), 0) << server.errors();
    // Signs queued behind one render thread: most are still to be drawn when the stop comes.
    std::vector<std::unique_ptr<RawConnection>> waiting;
    for (int i = 0; i < 48; ++i) {
        waiting.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(waiting.back()->connected());
        ASSERT_TRUE(waiting.back()->send(requestText("/signe/2" + std::to_string(i % 8) + "/Avant/l'arr%C3%AAt_"
                                                     + std::to_string(i) + ".gif")));
    }
    const std::optional<HttpReply> first = waiting.front()->reply(30s);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    server.signal(SIGTERM);

    // No new connection once the stop is under way.
    bool refused = false;
    for (const auto end = Clock::now() + 3s; !refused && Clock::now() < end; std::this_thread::sleep_for(20ms))
        refused = !RawConnection(server.port()).connected();
    EXPECT_TRUE(refused);

    // Every sign asked for before the stop is answered whole; those answered during
    // it close their connection.
    int closing = 0;
    for (std::size_t i = 1; i < waiting.size(); ++i) {
        const std::optional<HttpReply> reply = waiting[i]->reply(10s);
        ASSERT_TRUE(reply) << i;
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->body.rfind("GIF8", 0), 0u);
        closing += reply->header("connection") == "close" ? 1 : 0;
    }
    EXPECT_GT(closing, 0);
    EXPECT_EQ(server.exitCode(8s), 0);
    const std::string said = server.errors();
    EXPECT_NE(said.find("arrêt demandé"), std::string::npos) << said;
    EXPECT_NE(said.find("arrêté"), std::string::npos) << said;
}

// A client's next request on a connection held open may already be on its way when the
// stop comes: it is answered, and the connection closed after it, not cut off unanswered.
TEST(Robustness, ARequestOnAKeptAliveConnectionAsTheStopComesIsAnswered)
{
    ServerProcess server({"--faces", sampleFaces()});
    ASSERT_NE(server.port(), 0) << server.errors();
    std::vector<std::unique_ptr<RawConnection>> kept;
    for (int i = 0; i < 4; ++i) {
        kept.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(kept.back()->send(requestText("/signe/22/Avant.png")));
        const std::optional<HttpReply> reply = kept.back()->reply();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
    }
    server.signal(SIGTERM);
    ASSERT_TRUE(server.saysWithin("arrêt demandé", 5s)) << server.errors();
    // Well after the stop began, though within its grace for such connections.
    std::this_thread::sleep_for(200ms);
    for (const auto& connection : kept)
        ASSERT_TRUE(connection->send(requestText("/signe/22/Pendant.png")));
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const std::optional<HttpReply> reply = kept[i]->reply(5s);
        ASSERT_TRUE(reply) << i;
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->header("connection"), "close");
    }
    EXPECT_EQ(server.exitCode(8s), 0);
}

TEST(Robustness, AnIdleServerStopsAtOnceOnSigint)
{
    ServerProcess server({"--faces", sampleFaces(), "--quiet"});
    ASSERT_NE(server.port(), 0) << server.errors();
    RawConnection idle(server.port());
    ASSERT_TRUE(idle.connected());
    server.signal(SIGINT);
    // An idle connection holds nothing up.
    EXPECT_EQ(server.exitCode(3s), 0);
    EXPECT_TRUE(idle.closedWithin(1s));
}

} // namespace
