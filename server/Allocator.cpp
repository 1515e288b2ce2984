/*
 * Sets the allocator's limits, and counts cached bytes so that trimming happens now and then, not
 * at every insertion.
 */
#include "server/Allocator.h"

#include <malloc.h>

#include <atomic>

namespace server {

namespace {

std::atomic<std::size_t> sinceTrim{0};

} // namespace

void tuneAllocator()
{
    ::mallopt(M_ARENA_MAX, MaxArenas);
    ::mallopt(M_TRIM_THRESHOLD, KeptFreeBytes);
    ::mallopt(M_MMAP_THRESHOLD, MappedAllocationBytes);
}

void noteCachedBytes(std::size_t bytes) noexcept
{
    const std::size_t before = sinceTrim.fetch_add(bytes, std::memory_order_relaxed);
    // Only the call that crosses the threshold trims; others arriving before the reset find the
    // count already past it.
    if (before < TrimEvery && before + bytes >= TrimEvery) {
        ::malloc_trim(KeptFreeBytes);
        sinceTrim.store(0, std::memory_order_relaxed);
    }
}

} // namespace server
