// The render pool: its queue is bounded, a job beyond it is refused at once, and
// finishing runs every job already queued.
#include "server/RenderPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace {

TEST(RenderPool, AJobBeyondTheQueueIsRefusedAndTheQueuedOnesAllRun)
{
    server::RenderPool pool(1, 3);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> started;
    std::atomic<int> ran{0};
    // The one thread is held by the first job, so the next ones wait in the queue.
    ASSERT_TRUE(pool.tryPost([&] {
        started.set_value();
        released.wait();
        ++ran;
    }));
    started.get_future().wait();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(pool.tryPost([&] { ++ran; })) << i;
    EXPECT_FALSE(pool.tryPost([&] { ran += 100; }));
    release.set_value();
    pool.finish();
    EXPECT_EQ(ran, 4);
    EXPECT_FALSE(pool.tryPost([&] { ran += 100; }));
}

} // namespace
