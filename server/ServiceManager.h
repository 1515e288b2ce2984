#pragma once
// What the server says to the service manager that runs it (systemd, Type=notify) and
// what it takes from it: when it is ready, reloading or stopping, a line of status, and
// the listening sockets of a socket unit. Outside a service manager, none of it does
// anything.
#include <string>
#include <vector>

namespace server {

// Every socket listens and answers: READY=1, with `status`.
void notifyReady(const std::string& status);
// A reload begins; notifyReady says when it is over.
void notifyReloading(const std::string& status);
// A stop begins: no new connection, the answers under way are ending.
void notifyStopping(const std::string& status);

// The listening sockets the service manager handed over (LISTEN_FDS), which are then
// served in place of --listen; empty when none were. The variables that hand them are
// taken out of the environment, so that nothing started later takes them for its own.
std::vector<int> handedSockets();

} // namespace server
