#pragma once
// The log's lines go to one writer thread through a bounded queue, so that a log nobody
// reads (a full pipe, a stalled journal) never holds up a thread that serves: when the
// queue is full a line is dropped and counted, and the next line that gets in is
// preceded by one saying how many were lost.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace server {

class LogWriter {
public:
    // The most bytes of lines waiting for the writer.
    static constexpr std::size_t MaxQueuedBytes = 256 * 1024;

    // Writes to `fd`, which it does not own, from a thread of its own.
    explicit LogWriter(int fd, std::size_t maxQueuedBytes = MaxQueuedBytes);
    // Waits for the lines queued (FlushLimit at most), then lets the writer go.
    ~LogWriter();
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    // Queues a whole line (ending with a line break); never waits on the writer. A
    // line that finds no room, or no memory, is counted as lost.
    void add(std::string_view line) noexcept;
    // Waits until every line queued so far is written, `limit` at most; false when the
    // writer could not keep up.
    bool flush(std::chrono::milliseconds limit) noexcept;
    // The lines lost since the start.
    std::size_t lost() const;

    static constexpr std::chrono::milliseconds FlushLimit{500};

private:
    struct Shared;
    static void run(Shared* shared) noexcept;
    // Held by the writer thread too, which may outlive this object when the log is stuck.
    Shared* shared_;
};

// The program's log on standard error.
LogWriter& standardErrorLog();

} // namespace server
