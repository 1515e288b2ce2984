#pragma once
// Refusals for want of time, answered after a pause rather than at once. A client that
// asks again as soon as it is refused (a proxy, a script, a load tester) would be
// refused thousands of times a second, and those refusals would take the cores from
// the signs admitted, whose drawing then slows, so that more are refused: overload
// would end in refusals alone. Held, a refused connection asks at most once a pause.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace server {

class PausedRefusals {
public:
    using Answer = std::function<void()>;
    // At most `maxHeld` at a time: a refusal beyond them is answered at once.
    PausedRefusals(std::chrono::nanoseconds pause, std::size_t maxHeld);
    // finish().
    ~PausedRefusals();
    PausedRefusals(const PausedRefusals&) = delete;
    PausedRefusals& operator=(const PausedRefusals&) = delete;

    // Has `answer` called once the pause has passed, on a thread of its own; false
    // when maxHeld are held, when finishing or when memory ran out (`answer` is then
    // never called: answer at once).
    bool hold(Answer answer);
    // Answers every refusal held at once, then takes no more.
    void finish();

private:
    void run();

    const std::chrono::nanoseconds pause_;
    const std::size_t maxHeld_;
    std::mutex mutex_;
    std::condition_variable wake_;
    // In the order they came, so in the order of their time.
    std::deque<std::pair<std::chrono::steady_clock::time_point, Answer>> held_;
    bool finishing_ = false;
    std::thread thread_;
};

} // namespace server
