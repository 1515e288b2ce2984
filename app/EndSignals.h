#pragma once
#include <memory>

class QSocketNotifier;

// A desktop's logout (SIGTERM), a hang-up (SIGHUP) or Ctrl+C in a terminal (SIGINT) ends
// the run as the close button does: the event loop, and every modal loop inside it,
// returns, and the window and the platform are destroyed in order, so what they made
// for the run (the drag's folder) goes with them. The handler only writes one byte to a
// pipe; the loop reads it. While this object lives; the former handlers come back after.
class EndSignals {
public:
    // Needs the application object. When the pipe cannot be made, the signals keep their
    // former handling.
    EndSignals();
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    static void endRun();

    std::unique_ptr<QSocketNotifier> notifier_;
};
