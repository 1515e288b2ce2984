#include "server/HeaderDeadline.h"

#include <sys/socket.h>

#include <memory>

namespace server {

namespace {

// How often the connections are looked at: a deadline is kept to within this.
constexpr std::chrono::milliseconds Tick{250};

} // namespace

std::int64_t HeaderDeadline::Watch::now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

HeaderDeadline::HeaderDeadline(std::chrono::seconds deadline)
    : deadline_(std::chrono::duration_cast<std::chrono::milliseconds>(deadline).count()), thread_([this] { run(); })
{
}

HeaderDeadline::~HeaderDeadline()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    for (Watch* watch : watches_)
        delete watch;
}

HeaderDeadline::Watch* HeaderDeadline::opened(int socket)
{
    auto watch = std::make_unique<Watch>();
    watch->socket_ = socket;
    const std::lock_guard lock(mutex_);
    watches_.insert(watch.get());
    return watch.release();
}

void HeaderDeadline::closed(Watch* watch)
{
    {
        const std::lock_guard lock(mutex_);
        watches_.erase(watch);
    }
    delete watch;
}

void HeaderDeadline::run()
{
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, Tick, [this] { return stopping_; })) {
        const std::int64_t now = Watch::now();
        // Under the lock: a watch's socket stays open until closed() has taken it out,
        // so the number shut down is never one that the system has handed out again.
        for (Watch* watch : watches_)
            if (watch->owing_.load(std::memory_order_relaxed)
                && now - watch->since_.load(std::memory_order_relaxed) > deadline_)
                ::shutdown(watch->socket_, SHUT_RDWR);
    }
}

} // namespace server
