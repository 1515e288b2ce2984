#pragma once
// Whether a sign may wait for a render thread: while the signs queued ahead of it would
// all be drawn within the wait budget. What a sign takes is learnt from the signs
// drawn (a moving average of their time on a render thread, waits for the cores
// included), so the queue is as long as the machine answers in time: long on a quiet
// machine with plain signs, short when signs are large or the cores are shared.
#include <chrono>
#include <cstddef>

namespace server {

class Admission {
public:
    // `firstGuess`: what a sign is taken to cost until signs were drawn.
    Admission(int threads, std::chrono::nanoseconds budget, std::chrono::nanoseconds firstGuess);

    // A sign took so long on a render thread.
    void drawn(std::chrono::nanoseconds took);
    // What a sign takes on a render thread, lately.
    std::chrono::nanoseconds signTime() const { return signTime_; }
    // How long a sign queued behind `ahead` others waits before a thread takes it.
    std::chrono::nanoseconds waitBehind(std::size_t ahead) const;
    // An empty queue always admits: a thread takes the sign as soon as one is free.
    bool admits(std::size_t ahead) const { return ahead == 0 || waitBehind(ahead) <= budget_; }

private:
    const int threads_;
    const std::chrono::nanoseconds budget_;
    std::chrono::nanoseconds signTime_;
};

} // namespace server
