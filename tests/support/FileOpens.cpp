#include "FileOpens.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

FileOpens::FileOpens(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    // The closings too: the kernel folds an event into the one before it when they are
    // the same and that one was not read yet, so two openings of a file in a row would
    // count once; with its closing between them they stay two.
    if (fd_ < 0 || inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_CLOSE) < 0)
        throw std::runtime_error("cannot watch " + folder + ": " + std::strerror(errno));
}

FileOpens::~FileOpens()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::vector<std::string> FileOpens::take()
{
    // The kernel queues an event as the file is opened, so everything opened before
    // this call is already there to read.
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // The folder's own openings (a listing) carry no name.
            if ((event->mask & IN_OPEN) && event->len > 0 && !(event->mask & IN_ISDIR))
                names.emplace_back(event->name);
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    return names;
}
