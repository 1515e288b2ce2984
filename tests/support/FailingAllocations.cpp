/*
 * Replaces the program's global operator new and delete with versions over malloc and free that
 * can throw at a chosen allocation. The operators have no object to ask, so a FailingAllocation
 * reaches them through the globals here: its constructor resets the counts and arms them, allocate
 * counts and throws, and the destructor disarms.
 */
#include "FailingAllocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> armed{false};
std::atomic<int> counted{0};
std::atomic<int> failingAt{0};
std::atomic<bool> fired{false};
// The test's own thread: its allocations never fail nor count.
thread_local bool exempt = false;

void* allocate(std::size_t size)
{
    // fetch_add gives the old count, hence the + 1: with failingAt at 3, the third counted
    // allocation sees 2 and throws, and the fourth goes through again.
    if (armed.load(std::memory_order_acquire) && !exempt
        && counted.fetch_add(1, std::memory_order_acq_rel) + 1 == failingAt.load(std::memory_order_relaxed)) {
        fired.store(true, std::memory_order_release);
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

} // namespace

namespace failing_allocations {

FailingAllocation::FailingAllocation(int nth)
{
    exempt = true;
    counted.store(0);
    fired.store(false);
    failingAt.store(nth);
    // Armed last: this release store pairs with allocate's acquire load, so a thread that counts
    // sees the new settings.
    armed.store(true, std::memory_order_release);
}

FailingAllocation::~FailingAllocation() { armed.store(false, std::memory_order_release); }

bool FailingAllocation::failed() const { return fired.load(std::memory_order_acquire); }

} // namespace failing_allocations

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
