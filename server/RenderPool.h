#pragma once
// A fixed number of threads that draw and encode signs, fed by a bounded queue: when it
// is full a job is refused at once (the server answers 503), so no queue grows without
// bound and the threads that read and write the connections never wait on a drawing.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

class RenderPool {
public:
    RenderPool(int threads, std::size_t maxQueued);
    // finish().
    ~RenderPool();
    RenderPool(const RenderPool&) = delete;
    RenderPool& operator=(const RenderPool&) = delete;

    // Queues a job; false when the queue holds maxQueued jobs already, the pool is
    // finishing or memory ran out (the job is then dropped, not run).
    bool tryPost(std::function<void()> job);
    // Takes no more jobs, runs every queued one and joins the threads.
    void finish();
    // The jobs waiting for a thread.
    std::size_t queued() const;

private:
    void work();

    const std::size_t maxQueued_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool finishing_ = false;
    std::vector<std::thread> threads_;
};

} // namespace server
