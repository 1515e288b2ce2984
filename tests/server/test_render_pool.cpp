// The render pool: what waits is bounded by the time the signs ahead take (a moving
// average of the times measured, given here by a clock of the test's own), with a bound
// on the count beside it; a job taken too late is answered otherwise; finishing runs
// every job already queued; a thread is renewed after its budget of work, its thread's
// own stores gone with it; a refusal for want of time is held for its pause.
#include "server/Admission.h"
#include "server/PausedRefusals.h"
#include "server/RenderPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(Admission, ASignWaitsBehindWhatTheSignsAheadTakeOverTheThreads)
{
    struct Case {
        const char* what;
        int threads;
        std::chrono::nanoseconds budget;
        std::vector<std::chrono::nanoseconds> drawn;
        std::size_t lastAdmitted; // the most signs ahead that still admit one more
    };
    const std::vector<Case> table = {
        // Nothing drawn yet: the first guess, 2 ms.
        {"first guess, one thread", 1, 1s, {}, 500},
        {"first guess, two threads", 2, 1s, {}, 1000},
        // 1,500 signs of 4 ms bring the average to 4 ms (within a few tens of nanoseconds).
        {"settled on 4 ms, two threads", 2, 1s, std::vector<std::chrono::nanoseconds>(1500, 4ms), 500},
        {"settled on 4 ms, a tenth of a second", 2, 100ms, std::vector<std::chrono::nanoseconds>(1500, 4ms), 50},
        // One slow sign moves the average by a 64th of its difference: 1 ms + 3.9 ms.
        {"one slow sign after many fast", 1, 1s, [] {
             std::vector<std::chrono::nanoseconds> drawn(1500, 1ms);
             drawn.push_back(251ms);
             return drawn;
         }(), 203},
        // Longer than the budget: only an empty queue admits.
        {"signs longer than the budget", 1, 1s, std::vector<std::chrono::nanoseconds>(300, 3s), 0},
    };
    for (const Case& each : table) {
        SCOPED_TRACE(each.what);
        server::Admission admission(each.threads, each.budget, server::FirstSignGuess);
        for (std::chrono::nanoseconds took : each.drawn)
            admission.drawn(took);
        EXPECT_TRUE(admission.admits(0));
        EXPECT_TRUE(admission.admits(each.lastAdmitted));
        EXPECT_FALSE(admission.admits(each.lastAdmitted + 1));
        EXPECT_LE(admission.waitBehind(each.lastAdmitted), each.budget);
    }
    // A wait too long to count in nanoseconds never admits.
    const server::Admission slow(1, 1s, std::chrono::hours(1));
    EXPECT_FALSE(slow.admits(std::size_t(-1)));
}

// Each thread's own time, moved only by the jobs it runs: a job takes what it says.
thread_local std::int64_t threadTime = 0;
void pass(std::chrono::nanoseconds took) { threadTime += took.count(); }
server::PoolTiming timing(std::chrono::nanoseconds budget, std::chrono::nanoseconds work)
{
    return {budget, work, [] { return std::chrono::nanoseconds(threadTime); }};
}

// The pool's one thread held by a job until release().
struct Held {
    std::promise<void> started;
    std::promise<void> released;
    std::shared_future<void> waiting = released.get_future().share();
    std::function<void()> job()
    {
        return [this] {
            started.set_value();
            waiting.wait();
        };
    }
    void release() { released.set_value(); }
};

TEST(RenderPool, WhatWaitsIsBoundedByTimeThenByCount)
{
    // Time: jobs of 100 ms, a budget of 1 s over 2 threads.
    {
        server::RenderPool pool(2, 100000, timing(1s, 1h));
        for (int i = 0; i < 2000; ++i) {
            std::promise<void> done;
            ASSERT_TRUE(pool.tryPost([&] {
                pass(100ms);
                done.set_value();
            }));
            done.get_future().wait();
        }
        Held first, second;
        ASSERT_TRUE(pool.tryPost(first.job()));
        ASSERT_TRUE(pool.tryPost(second.job()));
        first.started.get_future().wait();
        second.started.get_future().wait();
        // Both threads took a new job: every time is counted.
        const std::chrono::nanoseconds jobTime = pool.jobTime();
        EXPECT_NEAR(double(jobTime.count()), 100e6, 1e3);
        // Behind k signs a sign waits k × 100 ms / 2: up to 20 ahead.
        std::atomic<int> ran{0};
        std::size_t admitted = 0;
        while (admitted < 1000 && pool.tryPost([&] { ++ran; }))
            ++admitted;
        EXPECT_EQ(admitted, std::size_t(1s * 2 / jobTime) + 1);
        EXPECT_EQ(pool.queued(), admitted);
        first.release();
        second.release();
        pool.finish();
        EXPECT_EQ(ran, int(admitted));
        EXPECT_EQ(pool.queued(), 0u);
        EXPECT_FALSE(pool.tryPost([] {}));
    }
    // Count: within the budget, never more than maxQueued.
    {
        server::RenderPool pool(1, 3, timing(1h, 1h));
        Held held;
        std::atomic<int> ran{0};
        ASSERT_TRUE(pool.tryPost(held.job()));
        held.started.get_future().wait();
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(pool.tryPost([&] { ++ran; })) << i;
        EXPECT_FALSE(pool.tryPost([&] { ran += 100; }));
        held.release();
        pool.finish();
        EXPECT_EQ(ran, 3);
    }
}

TEST(RenderPool, AJobTakenTooLateForTheBudgetIsAnsweredLateInstead)
{
    // One clock for every thread, moved by the jobs.
    static std::atomic<std::int64_t> now{0};
    server::RenderPool pool(1, 100, {1s, 1h, [] { return std::chrono::nanoseconds(now.load()); }});
    Held held;
    ASSERT_TRUE(pool.tryPost(held.job()));
    held.started.get_future().wait();
    // All queued at once; the first takes 2 s, so the next ones are taken 2 s late.
    std::vector<std::string> happened;
    ASSERT_TRUE(pool.tryPost(
        [&] {
            happened.push_back("first drawn");
            now += std::chrono::nanoseconds(2s).count();
        },
        [&] { happened.push_back("first late"); }));
    ASSERT_TRUE(pool.tryPost([&] { happened.push_back("second drawn"); }, [&] { happened.push_back("second late"); }));
    ASSERT_TRUE(pool.tryPost([&] { happened.push_back("third drawn, having no other answer"); }));
    held.release();
    pool.finish();
    EXPECT_EQ(happened, (std::vector<std::string>{"first drawn", "second late", "third drawn, having no other answer"}));
}

TEST(RenderPool, CostlyJobsWaitBehindUsualOnesButGetTheirTurn)
{
    server::RenderPool pool(1, 100, timing(1h, 1h));
    Held held;
    // Taken from the costly queue, so the usual ones that follow start a new run.
    ASSERT_TRUE(pool.tryPost(held.job(), {}, server::Lane::Costly));
    held.started.get_future().wait();
    std::string order;
    for (char costly : {'a', 'b'})
        ASSERT_TRUE(pool.tryPost([&order, costly] { order += costly; }, {}, server::Lane::Costly));
    for (char usual : {'1', '2', '3', '4', '5'})
        ASSERT_TRUE(pool.tryPost([&order, usual] { order += usual; }));
    held.release();
    pool.finish();
    static_assert(server::UsualPerCostly == 3);
    EXPECT_EQ(order, "123a45b");
}

TEST(RenderPool, AThreadIsRenewedAfterItsWorkAndEveryJobRuns)
{
    // Jobs of 100 ms and 250 ms of work per thread: a thread takes three jobs, then its
    // successor; what a thread keeps of its own starts again with each.
    server::RenderPool pool(1, 100, timing(1h, 250ms));
    std::vector<int> kept;
    std::promise<void> allRan;
    Held held;
    ASSERT_TRUE(pool.tryPost(held.job()));
    held.started.get_future().wait();
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(pool.tryPost([&] {
            thread_local int jobsOnThisThread = 0;
            kept.push_back(++jobsOnThisThread);
            pass(100ms);
            if (kept.size() == 10)
                allRan.set_value();
        }));
    held.release();
    // Not finished before: a finishing pool renews no thread.
    allRan.get_future().wait();
    pool.finish();
    // The held job counted for nothing (no time passed): the first thread takes three more.
    EXPECT_EQ(kept, (std::vector<int>{1, 2, 3, 1, 2, 3, 1, 2, 3, 1}));
}

} // namespace

namespace {

TEST(PausedRefusals, ARefusalIsAnsweredAfterItsPauseOrAtTheFinishAndNoMoreAreHeldThanAllowed)
{
    // A pause never reached: only the finish answers them, each once.
    {
        server::PausedRefusals refusals(std::chrono::hours(1), 3);
        std::atomic<int> answered{0};
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(refusals.hold([&] { ++answered; })) << i;
        EXPECT_FALSE(refusals.hold([&] { answered += 100; }));
        EXPECT_EQ(answered, 0);
        refusals.finish();
        EXPECT_EQ(answered, 3);
        EXPECT_FALSE(refusals.hold([&] { answered += 100; }));
    }
    // A short pause: answered without a finish, in the order held.
    {
        server::PausedRefusals refusals(10ms, 8);
        std::vector<int> order;
        std::promise<void> both;
        EXPECT_TRUE(refusals.hold([&] { order.push_back(1); }));
        EXPECT_TRUE(refusals.hold([&] {
            order.push_back(2);
            both.set_value();
        }));
        EXPECT_EQ(both.get_future().wait_for(10s), std::future_status::ready);
        EXPECT_EQ(order, (std::vector<int>{1, 2}));
    }
}

} // namespace
