#pragma once
// A fixed number of threads that draw and encode signs, fed by queues bounded by time:
// a job is queued while the ones ahead of it would be taken within the wait budget
// (server/Admission.h), else refused at once (the server answers 503), so that a sign
// admitted is answered in time, and the threads that read and write the connections
// never wait on a drawing.
//
// A render thread is renewed after a budget of work: Qt keeps, per thread, the fonts it
// opened and the glyphs it drew, and empties those stores only from an event loop,
// which a render thread has not. A thread that ends takes them with it; its successor
// starts afresh, and draws every sign as it would have (a sign's pixels depend on
// nothing a thread remembers).
#include "server/Admission.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

// How long a sign may wait for a render thread: a second, within what a person waits
// for a picture, and well within the deadlines of a proxy in front.
inline constexpr std::chrono::milliseconds WaitBudget{1000};
// A render thread's drawing time before it is renewed: half a second, a few hundred
// signs. A sign whose characters were never drawn costs a font search and new glyphs,
// so it takes longer and brings the renewal sooner: what a thread's stores hold stays
// about the same whatever comes. A renewal costs the new thread's first sign its
// fonts opened again: 2 to 5 ms, 10 to 20 with a large font of the machine's (for
// ideographs), once per half second of drawing, a few percent at most.
inline constexpr std::chrono::milliseconds WorkPerThread{500};
// What a sign is taken to cost before any was drawn.
inline constexpr std::chrono::milliseconds FirstSignGuess{2};

struct PoolTiming {
    std::chrono::nanoseconds waitBudget = WaitBudget;
    std::chrono::nanoseconds workPerThread = WorkPerThread;
    // The time on a render thread.
    std::function<std::chrono::nanoseconds()> clock = [] {
        return std::chrono::steady_clock::now().time_since_epoch();
    };
};

// Which queue a job waits in. Costly jobs (a sign that needs the machine's fonts: a
// search, glyphs drawn for the first time) wait behind the usual ones, which go first
// UsualPerCostly times in a row at most: a flood of costly jobs takes at most a share
// of the threads' turns, and never starves the usual ones, nor is starved itself.
enum class Lane { Usual, Costly };
inline constexpr int UsualPerCostly = 3;

class RenderPool {
public:
    // `maxQueued`: the most jobs that may wait, whatever their time (a bound on memory).
    RenderPool(int threads, std::size_t maxQueued, PoolTiming timing = {});
    // finish().
    ~RenderPool();
    RenderPool(const RenderPool&) = delete;
    RenderPool& operator=(const RenderPool&) = delete;

    // Queues a job; false when the jobs queued would not all be taken within the wait
    // budget, or are maxQueued already, when the pool is finishing or memory ran out
    // (the job is then dropped, not run). With `late`, a job that a thread takes too
    // late to end within the wait budget (the estimate fell short) is not run: `late`
    // is, at once, in its place.
    bool tryPost(std::function<void()> job, std::function<void()> late = {}, Lane lane = Lane::Usual);
    // Takes no more jobs, runs every queued one and joins the threads.
    void finish();

    // The jobs waiting for a thread.
    std::size_t queued() const;
    // What a job takes on a render thread, lately (a moving average).
    std::chrono::nanoseconds jobTime() const;

private:
    struct Queued {
        std::function<void()> job;
        std::function<void()> late;
        // When it was queued.
        std::chrono::nanoseconds since{};
    };
    // A thread, and the one it replaced until it joins it.
    struct Slot {
        std::thread thread;
        std::thread ended;
    };
    void work(std::size_t slot);
    // Under the lock: the jobs a new one in `lane` waits behind, and the next job.
    std::size_t ahead(Lane lane) const;
    std::deque<Queued>& nextQueue();
    // Under the lock: the slot's thread is replaced by a new one; false if none could
    // be started (the thread then goes on).
    bool renew(std::size_t slot);

    const std::size_t maxQueued_;
    const PoolTiming timing_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Queued> usual_;
    std::deque<Queued> costly_;
    // Usual jobs taken since the last costly one.
    int usualInARow_ = 0;
    Admission admission_;
    bool finishing_ = false;
    // Sized once: a renewal moves threads within it, never resizes it.
    std::vector<Slot> slots_;
};

} // namespace server
