// The log line of a request: its fields, and no way for a request to forge a line or
// send a control sequence to the terminal that shows the log; a log nobody reads loses
// lines, counted, rather than holding up the caller.
#include "server/LogWriter.h"
#include "server/RequestLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

TEST(RequestLog, ALineHoldsMethodTargetStatusBytesAndMilliseconds)
{
    EXPECT_EQ(server::requestLogLine("GET", "/signe/22/Salut.png", 200, 968, 1.25),
              "GET /signe/22/Salut.png 200 968 1.2\n");
    EXPECT_EQ(server::requestLogLine("", "", 400, 0, 0), "- - 400 0 0.0\n");
}

TEST(RequestLog, ATargetCannotBreakTheLineOrItsFields)
{
    const std::string line =
        server::requestLogLine("GET", "/a b\r\nGET /forged 200 1 1.0\x1b[2J\xc3\xa9", 404, 10, 0.5);
    EXPECT_EQ(line, "GET /a%20b%0D%0AGET%20/forged%20200%201%201.0%1B[2J%C3%A9 404 10 0.5\n");
    const std::string longLine = server::requestLogLine("GET", "/" + std::string(5000, 'a'), 414, 40, 0.1);
    EXPECT_LT(longLine.size(), server::LoggedTargetBytes + 40);
    EXPECT_NE(longLine.find("… 414 40 0.1\n"), std::string::npos);
}

} // namespace

namespace {

// A pipe whose reader takes nothing: the log's writer blocks on it as on a stalled
// journal. Returns the ends {read, write}.
std::pair<int, int> fullPipe()
{
    int ends[2];
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0)
        return {-1, -1};
    const std::string block(4096, 'f');
    while (::write(ends[1], block.data(), block.size()) > 0) {
    }
    while (::write(ends[1], block.data(), 1) > 0) {
    }
    // Writes block again, as standard error's do.
    ::fcntl(ends[1], F_SETFL, 0);
    return {ends[0], ends[1]};
}

std::string drain(int fd)
{
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    std::string out;
    char buffer[4096];
    for (int idle = 0; idle < 50;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, std::size_t(n));
            idle = 0;
        } else {
            ++idle;
            std::this_thread::sleep_for(10ms);
        }
    }
    return out;
}

TEST(LogWriter, AStuckLogDropsAndCountsLinesAndTheNextLineSaysHowMany)
{
    const auto [readEnd, writeEnd] = fullPipe();
    ASSERT_GE(readEnd, 0);
    {
        server::LogWriter log(writeEnd, 100);
        // The first line takes the writer into its blocked write; the queue then holds
        // 100 bytes, ten lines of 10.
        log.add("premiere\n");
        std::this_thread::sleep_for(100ms);
        for (int i = 0; i < 50; ++i)
            log.add("ligne " + std::to_string(10 + i) + "!\n");
        EXPECT_EQ(log.lost(), 40u);
        EXPECT_FALSE(log.flush(50ms));

        std::string read = drain(readEnd);
        log.add("apres\n");
        ASSERT_TRUE(log.flush(2s));
        read += drain(readEnd);
        EXPECT_NE(read.find("premiere\nligne 10!\n"), std::string::npos);
        EXPECT_NE(read.find("ligne 19!\n"), std::string::npos);
        EXPECT_EQ(read.find("ligne 20!\n"), std::string::npos);
        EXPECT_NE(read.find("vesk-mivalys2-server : 40 lignes du journal perdues, la sortie d'erreur ne suivait pas\n"
                            "apres\n"),
                  std::string::npos)
            << read;
    }
    ::close(readEnd);
    ::close(writeEnd);
}

} // namespace
