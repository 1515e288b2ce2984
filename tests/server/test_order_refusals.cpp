// Each reason an order is refused for, as the server's address reader meets it: the
// status it answers with, and the text, which is the one the model's table gives.
#include "server/SignUrl.h"
#include "sign/SignOrder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* target;
    sign::OrderReason reason;
    sign::RefusalFacts facts;
    int status;
};

TEST(OrderRefusals, EachReasonHasItsStatusAndTheTablesText)
{
    using R = sign::OrderReason;
    const Case cases[] = {
        {"/signe/19/a.png", R::UnknownFace, {.quoted = "« 19 »"}, 404},
        {"/signe/05/a/b/c.png", R::TooManyLines, {.face = 5, .count = 3}, 400},
        {"/signe/22/a/%C3.png", R::LineNotUtf8, {.line = 2}, 400},
        {"/signe/22/a%09b/c%0D.png", R::LineHasControl, {.line = 2}, 400},
        {"/signe/22/ABCDEFGHIJKLMNOPQRSTUVWX.png", R::LineTooLong, {.line = 1, .count = 24}, 400},
        {"/signe/22/a/b/c%F0%9F%98%80d%F0%9F%98%80efghijklmnopqrstuv.png", R::LineTooLongInUnits,
         {.line = 3, .count = 24}, 400},
        {"/signe/22/a.png?background=bleu", R::ColourMalformed,
         {.quoted = "« bleu »", .colour = sign::ColourRole::Background}, 400},
        {"/signe/22/a.tif", R::UnknownFormat, {.quoted = "« tif »"}, 404},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(server::statusFor(c.reason), c.status) << c.target;
        const server::SignUrl read = server::parseSignUrl(c.target);
        ASSERT_TRUE(std::holds_alternative<server::Refusal>(read)) << c.target;
        EXPECT_EQ(std::get<server::Refusal>(read),
                  (server::Refusal{c.status, sign::orderRefusalText(c.reason, c.facts)}))
            << c.target;
    }
}

} // namespace
