#include "server/RenderPool.h"

#include <new>

namespace server {

RenderPool::RenderPool(int threads, std::size_t maxQueued) : maxQueued_(maxQueued)
{
    for (int i = 0; i < threads; ++i)
        threads_.emplace_back([this] { work(); });
}

RenderPool::~RenderPool() { finish(); }

bool RenderPool::tryPost(std::function<void()> job)
{
    {
        const std::lock_guard lock(mutex_);
        if (finishing_ || queue_.size() >= maxQueued_)
            return false;
        try {
            queue_.push_back(std::move(job));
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
    for (std::thread& thread : threads_)
        if (thread.joinable())
            thread.join();
    threads_.clear();
}

std::size_t RenderPool::queued() const
{
    const std::lock_guard lock(mutex_);
    return queue_.size();
}

void RenderPool::work()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return finishing_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // A job's failure is its own to answer: the thread goes on with the next.
        try {
            job();
        } catch (...) {
        }
    }
}

} // namespace server
