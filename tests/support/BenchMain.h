#pragma once
// A benchmark program's main: the figures that are not timings (sizes, closeness) are
// printed first, then the benchmarks run as Google Benchmark's own main runs them.
#include <benchmark/benchmark.h>

namespace bench_main {

inline int runAfter(int argc, char** argv, void (*report)())
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    report();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench_main
