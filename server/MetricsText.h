#pragma once
// The server's metrics in Prometheus' text exposition format, version 0.0.4: every
// family with its HELP and TYPE lines, counters ending in _total, durations in seconds
// and sizes in bytes, histograms with cumulative buckets up to +Inf, _sum and _count.
#include "server/Metrics.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace server {

inline constexpr std::string_view MetricsPath = "/metrics";
inline constexpr const char* MetricsContentType = "text/plain; version=0.0.4; charset=utf-8";

// What the server holds at the moment of a scrape, beside the counts.
struct MetricsReadings {
    std::size_t cachedSigns = 0;
    std::size_t cachedBytes = 0;
    std::size_t queuedSigns = 0;
    std::size_t openConnections = 0;
    std::uint64_t logLinesDropped = 0;
    std::uint64_t fontFallbacks = 0;
    // Named by the build's information series: instances whose version or machine
    // fonts differ draw some signs otherwise, and tag them otherwise.
    std::string version;
    std::string machineFonts;
};

std::string metricsText(const Metrics& counts, const MetricsReadings& readings);

// A label's value as written between its quotes: backslash, double quote and line feed
// escaped (\\, \", \n), every other byte as it is (UTF-8).
std::string labelValueText(std::string_view value);

} // namespace server
