#include "server/LogWriter.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace server {

struct LogWriter::Shared {
    int fd = -1;
    std::size_t maxBytes = 0;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable written;
    // The lines waiting, and the writer's buffer: both reserved once, swapped.
    std::string queued;
    std::string writing;
    // Lines lost since the last line that got in, and since the start.
    std::size_t droppedSince = 0;
    std::size_t droppedInAll = 0;
    // Bytes handed to the writer so far and written so far, to tell a flush's end.
    std::size_t added = 0;
    std::size_t done = 0;
    bool leaving = false;
    // The writer thread and the object each hold one; the last to go deletes.
    int holders = 2;

    void release()
    {
        bool last = false;
        {
            const std::lock_guard lock(mutex);
            last = --holders == 0;
        }
        if (last)
            delete this;
    }
};

namespace {

void writeAll(int fd, const std::string& bytes)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        // A log that cannot be written loses the lines; serving goes on.
        if (n <= 0)
            return;
        at += std::size_t(n);
    }
}

} // namespace

void LogWriter::run(Shared* shared) noexcept
{
    std::string& batch = shared->writing;
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->wake.wait(lock, [shared] { return shared->leaving || !shared->queued.empty(); });
        if (shared->queued.empty())
            break;
        batch.clear();
        batch.swap(shared->queued);
        lock.unlock();
        writeAll(shared->fd, batch);
        lock.lock();
        shared->done += batch.size();
        shared->written.notify_all();
    }
    lock.unlock();
    shared->release();
}

LogWriter::LogWriter(int fd, std::size_t maxQueuedBytes) : shared_(new Shared)
{
    shared_->fd = fd;
    shared_->maxBytes = maxQueuedBytes;
    // The room for the queue is taken once, so that adding a line never allocates.
    shared_->queued.reserve(maxQueuedBytes);
    shared_->writing.reserve(maxQueuedBytes);
    std::thread(run, shared_).detach();
}

LogWriter::~LogWriter()
{
    flush(FlushLimit);
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->leaving = true;
    }
    shared_->wake.notify_all();
    shared_->release();
}

void LogWriter::add(std::string_view line) noexcept
{
    char note[128];
    std::size_t noteBytes = 0;
    {
        const std::lock_guard lock(shared_->mutex);
        if (shared_->droppedSince > 0)
            noteBytes = std::size_t(std::snprintf(note, sizeof note,
                                                  "vesk-mivalys2-server : %zu lignes du journal perdues, "
                                                  "la sortie d'erreur ne suivait pas\n",
                                                  shared_->droppedSince));
        if (noteBytes >= sizeof note)
            noteBytes = sizeof note - 1;
        std::string& queued = shared_->queued;
        if (queued.size() + noteBytes + line.size() > shared_->maxBytes) {
            ++shared_->droppedSince;
            ++shared_->droppedInAll;
            return;
        }
        // Within the capacity reserved: no allocation, no exception.
        queued.append(note, noteBytes);
        queued.append(line);
        shared_->added += noteBytes + line.size();
        shared_->droppedSince = 0;
    }
    shared_->wake.notify_one();
}

bool LogWriter::flush(std::chrono::milliseconds limit) noexcept
{
    std::unique_lock lock(shared_->mutex);
    const std::size_t target = shared_->added;
    return shared_->written.wait_for(lock, limit, [this, target] { return shared_->done >= target; });
}

std::size_t LogWriter::lost() const
{
    const std::lock_guard lock(shared_->mutex);
    return shared_->droppedInAll;
}

LogWriter& standardErrorLog()
{
    // Never destroyed: threads may log until the process ends.
    static LogWriter* const log = new LogWriter(STDERR_FILENO);
    return *log;
}

} // namespace server
