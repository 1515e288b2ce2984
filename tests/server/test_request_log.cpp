// The log line of a request: its fields, and no way for a request to forge a line or
// send a control sequence to the terminal that shows the log.
#include "server/RequestLog.h"

#include <gtest/gtest.h>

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
