// Entity tags: fixed from the address, the version and the face alone, and compared as
// If-None-Match lists them.
#include "server/EntityTag.h"

#include <gtest/gtest.h>

namespace {

using server::noneMatchHolds;
using server::signTag;

// signTag("/signe/22/a.png", "1.0", 42), as every build must give it.
const std::string KnownTag = "\"fc613f31f8d4172b\"";

TEST(EntityTag, ASignsTagDependsOnItsAddressVersionAndFaceAlone)
{
    const std::string tag = signTag("/signe/22/a.png", "1.0", 42);
    // A fixed function: the same on every instance, in every run, on every machine.
    EXPECT_EQ(tag, KnownTag);
    EXPECT_EQ(tag.size(), 18u);
    EXPECT_EQ(tag.front(), '"');
    EXPECT_EQ(tag.back(), '"');
    EXPECT_NE(tag, signTag("/signe/22/b.png", "1.0", 42));
    EXPECT_NE(tag, signTag("/signe/22/a.png", "1.1", 42));
    EXPECT_NE(tag, signTag("/signe/22/a.png", "1.0", 43));
    EXPECT_EQ(server::fnv1a("a"), 0xaf63dc4c8601ec8cull);
}

TEST(EntityTag, IfNoneMatchHoldsForTheTagInAListWeaklyOrForAStar)
{
    const std::string tag = "\"0123456789abcdef\"";
    EXPECT_TRUE(noneMatchHolds(tag, tag));
    EXPECT_TRUE(noneMatchHolds("\"x\", " + tag, tag));
    EXPECT_TRUE(noneMatchHolds("\"x\",W/" + tag + " ,\"y\"", tag));
    EXPECT_TRUE(noneMatchHolds("*", tag));
    EXPECT_FALSE(noneMatchHolds("\"x\", \"y\"", tag));
    EXPECT_FALSE(noneMatchHolds("0123456789abcdef", tag));
    EXPECT_FALSE(noneMatchHolds("", tag));
    EXPECT_FALSE(noneMatchHolds(",,", tag));
}

} // namespace
