#pragma once
// What the server counts for its /metrics: its answers by route and status, how long
// its signs take to draw and to encode, its cache's hits and misses, its refusals for
// overload. The threads that serve count with relaxed atomics alone, in memory taken
// once: counting never locks, never allocates, never holds up an answer.
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace server {

// The routes requests are counted by: a small fixed set, so that no address a client
// makes up adds a series.
enum class Route : unsigned char { Sign, Share, Oembed, Page, Health, Metrics, Other };
inline constexpr std::size_t RouteCount = 7;
// "sign", "share", ...: the route's label.
const char* routeLabel(Route route);

// Durations counted in fixed buckets, with their sum.
class Durations {
public:
    // The buckets' upper bounds, in seconds (a drawing takes about a millisecond); the
    // last bucket, +Inf, holds the rest.
    static constexpr std::array<double, 12> Bounds{0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005,
                                                   0.01,   0.025,   0.05,   0.1,   0.25,   1.0};

    void observe(std::chrono::nanoseconds duration) noexcept;

    struct Reading {
        // How many took at most each bound, then all of them (+Inf: the count).
        std::array<std::uint64_t, Bounds.size() + 1> cumulative{};
        double sumSeconds = 0;
    };
    // Read while others count: each bucket as it is then, so the count is the +Inf
    // bucket's, and the buckets never decrease from one reading to the next.
    Reading read() const noexcept;

private:
    std::array<std::atomic<std::uint64_t>, Bounds.size() + 1> buckets_{};
    std::atomic<std::uint64_t> sumNanoseconds_{0};
};

class Metrics {
public:
    // Statuses 100 to 599 are counted each on its own; any other (none is sent) with 0.
    static constexpr int FirstStatus = 100, LastStatus = 599;

    void answered(Route route, int status) noexcept;
    std::uint64_t answers(Route route, int status) const noexcept;

    void cacheHit() noexcept { cacheHits_.fetch_add(1, std::memory_order_relaxed); }
    void cacheMiss() noexcept { cacheMisses_.fetch_add(1, std::memory_order_relaxed); }
    std::uint64_t cacheHits() const noexcept { return cacheHits_.load(std::memory_order_relaxed); }
    std::uint64_t cacheMisses() const noexcept { return cacheMisses_.load(std::memory_order_relaxed); }
    // The 503s of every route: the server answers 503 for overload alone.
    std::uint64_t overloads() const noexcept;

    // A sign's drawing, and its encoding into its format.
    Durations render;
    Durations encode;

private:
    static constexpr std::size_t StatusSlots = LastStatus - FirstStatus + 2;
    static std::size_t slot(int status) noexcept;

    std::array<std::array<std::atomic<std::uint64_t>, StatusSlots>, RouteCount> answers_{};
    std::atomic<std::uint64_t> cacheHits_{0};
    std::atomic<std::uint64_t> cacheMisses_{0};
};

// The process's counts: every server and every render thread of the program adds to
// them, as they all add to one log.
Metrics& processMetrics();

} // namespace server
