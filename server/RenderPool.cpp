#include "server/RenderPool.h"

#include <algorithm>
#include <new>

namespace server {

RenderPool::RenderPool(int threads, std::size_t maxQueued, PoolTiming timing)
    : maxQueued_(maxQueued),
      timing_(std::move(timing)),
      admission_(threads, timing_.waitBudget, FirstSignGuess),
      slots_(std::size_t(std::max(threads, 1)))
{
    std::unique_lock lock(mutex_);
    try {
        for (std::size_t slot = 0; slot < slots_.size(); ++slot)
            slots_[slot].thread = std::thread([this, slot] { work(slot); });
    } catch (...) {
        // The threads started must be joined before the slots go.
        lock.unlock();
        finish();
        throw;
    }
}

RenderPool::~RenderPool() { finish(); }

std::size_t RenderPool::ahead(Lane lane) const
{
    if (lane == Lane::Costly)
        return usual_.size() + costly_.size();
    // The costly ones that get their turn among the usual ones queued.
    return usual_.size() + std::min(costly_.size(), usual_.size() / UsualPerCostly + 1);
}

std::deque<RenderPool::Queued>& RenderPool::nextQueue()
{
    if (!costly_.empty() && (usual_.empty() || usualInARow_ >= UsualPerCostly)) {
        usualInARow_ = 0;
        return costly_;
    }
    ++usualInARow_;
    return usual_;
}

bool RenderPool::tryPost(std::function<void()> job, std::function<void()> late, Lane lane)
{
    const std::chrono::nanoseconds now = timing_.clock();
    {
        const std::lock_guard lock(mutex_);
        if (finishing_ || usual_.size() + costly_.size() >= maxQueued_ || !admission_.admits(ahead(lane)))
            return false;
        try {
            (lane == Lane::Costly ? costly_ : usual_).push_back(Queued{std::move(job), std::move(late), now});
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    wake_.notify_one();
    return true;
}

void RenderPool::finish()
{
    {
        const std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    wake_.notify_all();
    // No renewal once finishing: the slots hold their last threads. Each joins the one
    // it replaced before anything else, so once it is joined its slot is done.
    for (Slot& slot : slots_)
        if (slot.thread.joinable())
            slot.thread.join();
}

std::size_t RenderPool::queued() const
{
    const std::lock_guard lock(mutex_);
    return usual_.size() + costly_.size();
}

std::chrono::nanoseconds RenderPool::jobTime() const
{
    const std::lock_guard lock(mutex_);
    return admission_.signTime();
}

bool RenderPool::renew(std::size_t slot)
{
    std::thread next;
    try {
        next = std::thread([this, slot] { work(slot); });
    } catch (...) {
        return false;
    }
    slots_[slot].ended = std::move(slots_[slot].thread);
    slots_[slot].thread = std::move(next);
    return true;
}

void RenderPool::work(std::size_t slot)
{
    std::thread ended;
    {
        const std::lock_guard lock(mutex_);
        ended = std::move(slots_[slot].ended);
    }
    // It has ended its work already: only its thread's stores go.
    if (ended.joinable())
        ended.join();
    std::chrono::nanoseconds worked{0};
    for (;;) {
        Queued queued;
        std::chrono::nanoseconds start{};
        bool late = false;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return finishing_ || !usual_.empty() || !costly_.empty(); });
            if (usual_.empty() && costly_.empty())
                return;
            std::deque<Queued>& queue = nextQueue();
            queued = std::move(queue.front());
            queue.pop_front();
            start = timing_.clock();
            // The estimate at its admission fell short (the machine slowed down, larger
            // signs came): drawn now, it would be answered past the budget.
            late = queued.late && start - queued.since + admission_.signTime() > timing_.waitBudget;
        }
        // A job's failure is its own to answer: the thread goes on with the next.
        try {
            if (late)
                queued.late();
            else
                queued.job();
        } catch (...) {
        }
        queued = Queued{};
        if (late)
            continue;
        const std::chrono::nanoseconds took = timing_.clock() - start;
        worked += took;
        const std::lock_guard lock(mutex_);
        admission_.drawn(took);
        if (worked >= timing_.workPerThread && !finishing_ && renew(slot))
            return;
    }
}

} // namespace server
