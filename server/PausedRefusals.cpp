/*
 * Runs callbacks one after another on its own thread, after a fixed pause. hold() stamps and
 * queues them, run() sleeps until the front one is due, and finish() makes the rest due at once,
 * then joins the thread. One mutex guards the queue and the finishing flag.
 */
#include "server/PausedRefusals.h"

#include <new>

namespace server {

PausedRefusals::PausedRefusals(std::chrono::nanoseconds pause, std::size_t maxHeld)
    : pause_(pause), maxHeld_(maxHeld), thread_([this] { run(); })
{
}

PausedRefusals::~PausedRefusals() { finish(); }

bool PausedRefusals::hold(Answer answer)
{
    {
        const std::lock_guard lock(mutex_);
        if (finishing_ || held_.size() >= maxHeld_)
            return false;
        try {
            held_.emplace_back(std::chrono::steady_clock::now() + pause_, std::move(answer));
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    wake_.notify_one();
    return true;
}

void PausedRefusals::finish()
{
    {
        const std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void PausedRefusals::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (held_.empty()) {
            if (finishing_)
                return;
            wake_.wait(lock);
            continue;
        }
        // With one pause for all, the front is the earliest due; a wake-up of whatever cause loops
        // back to check again.
        if (!finishing_ && std::chrono::steady_clock::now() < held_.front().first) {
            wake_.wait_until(lock, held_.front().first);
            continue;
        }
        Answer answer = std::move(held_.front().second);
        held_.pop_front();
        lock.unlock();
        // An answer's failure is its own: the next ones are still answered.
        try {
            answer();
        } catch (...) {
        }
        // Destroys what the callback captured before the lock is retaken, so that hold() does not
        // wait on it.
        answer = nullptr;
        lock.lock();
    }
}

} // namespace server
