// The cache of answers: the least recently asked sign goes first, and the bound holds
// whatever is put in.
#include "server/AnswerCache.h"

#include <gtest/gtest.h>

namespace {

using server::AnswerCache;
using server::SignFile;

std::shared_ptr<const SignFile> fileOf(std::size_t bytes, char fill = 'x')
{
    auto file = std::make_shared<SignFile>();
    file->bytes.assign(bytes, std::uint8_t(fill));
    file->tag = "\"0123456789abcdef\"";
    return file;
}

TEST(AnswerCache, TheLeastRecentlyAskedSignGoesFirst)
{
    const auto one = fileOf(1000);
    const std::size_t each = AnswerCache::cost("/signe/01/a.png", *one);
    AnswerCache cache(3 * each);
    cache.put("/signe/01/a.png", fileOf(1000, 'a'));
    cache.put("/signe/02/a.png", fileOf(1000, 'b'));
    cache.put("/signe/03/a.png", fileOf(1000, 'c'));
    ASSERT_EQ(cache.size(), 3u);
    // Asked again, the first is now the most recent: the second goes.
    ASSERT_TRUE(cache.find("/signe/01/a.png"));
    cache.put("/signe/04/a.png", fileOf(1000, 'd'));
    EXPECT_TRUE(cache.find("/signe/01/a.png"));
    EXPECT_FALSE(cache.find("/signe/02/a.png"));
    EXPECT_TRUE(cache.find("/signe/03/a.png"));
    EXPECT_EQ(cache.find("/signe/04/a.png")->bytes.front(), 'd');
    EXPECT_LE(cache.bytes(), 3 * each);
}

TEST(AnswerCache, TheBoundHoldsForSignsOfEverySize)
{
    AnswerCache cache(64 * 1024);
    for (int i = 0; i < 500; ++i) {
        cache.put("/signe/22/" + std::to_string(i) + ".bmp", fileOf(std::size_t(100 + (i * 7919) % 20000)));
        ASSERT_LE(cache.bytes(), 64u * 1024) << i;
    }
    EXPECT_GT(cache.size(), 2u);
    // The same key again replaces its entry instead of counting it twice.
    const std::size_t before = cache.bytes();
    cache.put("/signe/22/499.bmp", fileOf(std::size_t(100 + (499 * 7919) % 20000)));
    EXPECT_EQ(cache.bytes(), before);
}

TEST(AnswerCache, ASignLargerThanTheBoundIsNotKeptAndABoundOfNothingKeepsNothing)
{
    AnswerCache small(2000);
    small.put("/signe/22/a.bmp", fileOf(64000));
    EXPECT_EQ(small.size(), 0u);
    EXPECT_FALSE(small.find("/signe/22/a.bmp"));
    AnswerCache none(0);
    none.put("/signe/22/a.png", fileOf(10));
    EXPECT_EQ(none.size(), 0u);
}

} // namespace
