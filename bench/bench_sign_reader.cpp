// Loading a face: face 20 read from disk and decoded, as every pick and every reset
// does it. It has to stay well under one frame (16 ms) at the median.
#include "sign/BmpReader.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::string FacePath = std::string(VESK_SOURCE_DIR) + "/Faces/20.bmp";

void ReadFaceFromDisk(benchmark::State& state)
{
    if (!std::filesystem::exists(FacePath)) {
        state.SkipWithError(("no face file " + FacePath).c_str());
        return;
    }
    for (auto _ : state) {
        sign::Bitmap face = sign::readBmpFile(FacePath);
        benchmark::DoNotOptimize(face.pixels.data());
    }
}

// The decoding alone, from bytes already in memory.
void DecodeFace(benchmark::State& state)
{
    std::ifstream in(FacePath, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) {
        state.SkipWithError(("no face file " + FacePath).c_str());
        return;
    }
    for (auto _ : state) {
        sign::Bitmap face = sign::decodeBmp(bytes);
        benchmark::DoNotOptimize(face.pixels.data());
    }
}

} // namespace

BENCHMARK(ReadFaceFromDisk)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(DecodeFace)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
