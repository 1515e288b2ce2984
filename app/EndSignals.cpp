#include "app/EndSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> EndingSignals = {SIGTERM, SIGINT, SIGHUP};

// The pipe's ends; the handler reads the write end only. -1 while no pipe is installed.
volatile std::sig_atomic_t wakeWrite = -1;
int wakeRead = -1;
std::array<struct sigaction, EndingSignals.size()> formerActions{};

extern "C" void onEndingSignal(int)
{
    // write() is async-signal-safe; a full pipe already holds a wake-up, so a lost byte
    // loses nothing.
    const int saved = errno;
    const int fd = wakeWrite;
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = saved;
}

} // namespace

EndSignals::EndSignals()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    wakeRead = ends[0];
    wakeWrite = ends[1];
    notifier_ = std::make_unique<QSocketNotifier>(wakeRead, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), &EndSignals::endRun);
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < EndingSignals.size(); ++i)
        ::sigaction(EndingSignals[i], &action, &formerActions[i]);
}

EndSignals::~EndSignals()
{
    if (!notifier_)
        return;
    for (std::size_t i = 0; i < EndingSignals.size(); ++i)
        ::sigaction(EndingSignals[i], &formerActions[i], nullptr);
    notifier_.reset();
    const int writeEnd = wakeWrite;
    wakeWrite = -1;
    ::close(writeEnd);
    ::close(wakeRead);
    wakeRead = -1;
}

void EndSignals::endRun()
{
    char bytes[16];
    while (::read(wakeRead, bytes, sizeof bytes) > 0) {
    }
    // exit() rather than quit(): a close request could be refused, and every loop of
    // the thread ends, a modal box's and a drag's too.
    QCoreApplication::exit(0);
}
