#include "server/Admission.h"

#include <algorithm>
#include <limits>

namespace server {

namespace {

// Each sign drawn moves the average by a 64th of its difference: a change of the signs
// asked for, or of the machine's load, shows within a few hundred signs (a fraction of
// a second), and one slow sign (a thread's first, a font brought in, a thread kept
// off its core by another process) does not close the queue.
constexpr std::chrono::nanoseconds::rep Smoothing = 64;

} // namespace

Admission::Admission(int threads, std::chrono::nanoseconds budget, std::chrono::nanoseconds firstGuess)
    : threads_(std::max(threads, 1)), budget_(budget), signTime_(std::max(firstGuess, std::chrono::nanoseconds(1)))
{
}

void Admission::drawn(std::chrono::nanoseconds took)
{
    const std::chrono::nanoseconds::rep sample = std::max<std::chrono::nanoseconds::rep>(took.count(), 1);
    signTime_ += std::chrono::nanoseconds((sample - signTime_.count()) / Smoothing);
    signTime_ = std::max(signTime_, std::chrono::nanoseconds(1));
}

std::chrono::nanoseconds Admission::waitBehind(std::size_t ahead) const
{
    using Rep = std::chrono::nanoseconds::rep;
    const Rep limit = std::numeric_limits<Rep>::max() / signTime_.count();
    if (ahead > std::size_t(limit))
        return std::chrono::nanoseconds::max();
    return std::chrono::nanoseconds(Rep(ahead) * signTime_.count() / threads_);
}

} // namespace server
