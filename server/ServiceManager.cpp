#include "server/ServiceManager.h"

#include <systemd/sd-daemon.h>

#include <fcntl.h>

namespace server {

namespace {

void notify(const std::string& state, const std::string& status)
{
    // A line break would end the status early and start a variable of its own.
    std::string line = state + "\nSTATUS=";
    for (char c : status)
        line += c == '\n' ? ' ' : c;
    // Nobody to tell (no NOTIFY_SOCKET), or told nothing back: the server goes on alike.
    ::sd_notify(0, line.c_str());
}

} // namespace

void notifyReady(const std::string& status) { notify("READY=1", status); }

void notifyReloading(const std::string& status) { notify("RELOADING=1", status); }

void notifyStopping(const std::string& status) { notify("STOPPING=1", status); }

std::vector<int> handedSockets()
{
    std::vector<int> out;
    const int count = ::sd_listen_fds(1);
    for (int fd = SD_LISTEN_FDS_START; count > 0 && fd < SD_LISTEN_FDS_START + count; ++fd) {
        // The library's threads each wait on it and accept what comes: none may block
        // on a connection that another took first.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0)
            ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        out.push_back(fd);
    }
    return out;
}

} // namespace server
