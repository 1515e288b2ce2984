// A sign asked for while memory runs out inside SignFiles::make: the ask fails (false
// or std::bad_alloc), or goes through and is answered; either way the sign asked for
// again after is drawn and answered, never left waiting behind a drawing that was
// never queued.
#include "server/SignFiles.h"
#include "tests/support/FailingAllocations.h"

#include <gtest/gtest.h>

#include <future>
#include <new>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

server::SignRequest requestFor(const std::string& target)
{
    const server::SignUrl parsed = server::parseSignUrl(target);
    return std::get<server::SignRequest>(parsed);
}

TEST(SignFilesMade, AnAskThatRanOutOfMemoryLeavesNoDrawingBehind)
{
    server::SignFiles signs(server::HeldFaces::read(VESK_SOURCE_DIR "/Faces"), "essai", 1, 0, 8);
    int failures = 0;
    bool failed = true;
    for (int nth = 1; failed && nth < 200; ++nth) {
        SCOPED_TRACE(nth);
        // The one render thread held by another sign's answer, so that the drawing asked
        // for while memory fails waits until it no longer does.
        std::promise<void> release;
        const std::shared_future<void> released = release.get_future().share();
        auto holding = std::make_shared<std::promise<void>>();
        std::future<void> held = holding->get_future();
        const server::SignRequest holder = requestFor("/signe/01/Tenu_" + std::to_string(nth) + ".png");
        ASSERT_TRUE(signs.make(holder, signs.know(holder), [holding, released](const server::SignOutcome&) {
            holding->set_value();
            released.wait();
        }));
        held.wait();

        const server::SignRequest request = requestFor("/signe/22/Essai_" + std::to_string(nth) + ".png");
        const server::SignFiles::Known known = signs.know(request);
        std::promise<void> firstAnswered;
        bool queued = false;
        {
            failing_allocations::FailingAllocation failing(nth);
            // Only other threads' allocations fail.
            std::thread([&] {
                try {
                    queued = signs.make(request, known, [&](const server::SignOutcome&) { firstAnswered.set_value(); });
                } catch (const std::bad_alloc&) {
                }
            }).join();
            failed = failing.failed();
        }
        failures += failed ? 1 : 0;
        release.set_value();
        if (queued) {
            EXPECT_EQ(firstAnswered.get_future().wait_for(10s), std::future_status::ready);
            continue;
        }
        std::promise<bool> answered;
        ASSERT_TRUE(signs.make(request, known, [&](const server::SignOutcome& outcome) {
            answered.set_value(std::holds_alternative<std::shared_ptr<const server::SignFile>>(outcome));
        }));
        std::future<bool> answer = answered.get_future();
        ASSERT_EQ(answer.wait_for(10s), std::future_status::ready) << "asked again, never answered";
        EXPECT_TRUE(answer.get());
    }
    EXPECT_FALSE(failed) << "still failing after 200 allocations";
    EXPECT_GT(failures, 1);
    signs.finish();
}

} // namespace
