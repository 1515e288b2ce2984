/*
 * Adds up the counters that /metrics shows, as relaxed atomics that serving threads increase while
 * a scrape reads them. Counting and reading a status go through the same slot calculation, so both
 * reach the same counter. Durations fall into separate buckets and become cumulative only on
 * reading, which keeps the counting side down to two atomic additions.
 */
#include "server/Metrics.h"

#include <algorithm>

namespace server {

const char* routeLabel(Route route)
{
    switch (route) {
    case Route::Sign: return "sign";
    case Route::Share: return "share";
    case Route::Oembed: return "oembed";
    case Route::Page: return "page";
    case Route::Health: return "health";
    case Route::Metrics: return "metrics";
    case Route::Other: return "other";
    }
    return "other";
}

void Durations::observe(std::chrono::nanoseconds duration) noexcept
{
    const double seconds = std::chrono::duration<double>(duration).count();
    std::size_t bucket = 0;
    // A duration equal to a bound stays in that bound's bucket: 3 ms passes 0.0025 and stops at
    // 0.005, index 5. Beyond 1 s the index is 12, the +Inf bucket.
    while (bucket < Bounds.size() && seconds > Bounds[bucket])
        ++bucket;
    buckets_[bucket].fetch_add(1, std::memory_order_relaxed);
    // Clamped at zero: cast to unsigned, a negative duration would add a huge number.
    sumNanoseconds_.fetch_add(std::uint64_t(std::max<std::int64_t>(duration.count(), 0)), std::memory_order_relaxed);
}

Durations::Reading Durations::read() const noexcept
{
    Reading reading;
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < buckets_.size(); ++i) {
        total += buckets_[i].load(std::memory_order_relaxed);
        reading.cumulative[i] = total;
    }
    reading.sumSeconds = double(sumNanoseconds_.load(std::memory_order_relaxed)) / 1e9;
    return reading;
}

std::size_t Metrics::slot(int status) noexcept
{
    // 100 gives slot 0, 599 gives 499, and anything else shares slot 500, so no status indexes
    // outside the array.
    return status >= FirstStatus && status <= LastStatus ? std::size_t(status - FirstStatus) : StatusSlots - 1;
}

void Metrics::answered(Route route, int status) noexcept
{
    answers_[std::size_t(route)][slot(status)].fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t Metrics::answers(Route route, int status) const noexcept
{
    return answers_[std::size_t(route)][slot(status)].load(std::memory_order_relaxed);
}

std::uint64_t Metrics::overloads() const noexcept
{
    std::uint64_t total = 0;
    for (const auto& byStatus : answers_)
        total += byStatus[slot(503)].load(std::memory_order_relaxed);
    return total;
}

namespace {

// Made before the program starts, with no allocation (a first count may come where
// memory has run out), and nothing to destroy: render threads may count until the
// process ends.
constinit Metrics counts;

} // namespace

Metrics& processMetrics() { return counts; }

} // namespace server
