#pragma once
// A connection has a fixed time to send each request's headers, from its opening or the
// end of its last answer, however slowly it trickles them: an idle timeout alone would
// let a client that sends a byte now and then hold its connection for ever. Past the
// deadline the connection's socket is shut down, and the HTTP library closes it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace server {

class HeaderDeadline {
public:
    // One connection watched: its socket and whether it owes the headers of a request.
    class Watch {
    public:
        // Called when a request's headers are in, and when its answer has ended.
        void headersIn() { owing_.store(false, std::memory_order_relaxed); }
        void answerEnded()
        {
            since_.store(now(), std::memory_order_relaxed);
            owing_.store(true, std::memory_order_relaxed);
        }

    private:
        friend class HeaderDeadline;
        static std::int64_t now();
        int socket_ = -1;
        std::atomic<bool> owing_{true};
        std::atomic<std::int64_t> since_{now()};
    };

    explicit HeaderDeadline(std::chrono::seconds deadline);
    // Stops the watching thread.
    ~HeaderDeadline();
    HeaderDeadline(const HeaderDeadline&) = delete;
    HeaderDeadline& operator=(const HeaderDeadline&) = delete;

    // A new connection, owing its first request's headers from now. The watch lives
    // until closed() is called, which must be before the socket is closed.
    // std::bad_alloc when there is no memory for it.
    Watch* opened(int socket);
    void closed(Watch* watch);

private:
    void run();

    const std::int64_t deadline_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::unordered_set<Watch*> watches_;
    std::thread thread_;
};

} // namespace server
