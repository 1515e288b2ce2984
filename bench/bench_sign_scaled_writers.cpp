// The writers on a table of signs: PNG, GIF and lossless WebP at the sign's own size, and
// each format at 2 and 4 times it; every run is one distinct sign encoded (items per
// second is signs per second). The files' sizes are printed first, sign by sign.
#include "SignTable.h"
#include "sign/ImageWriters.h"
#include "sign/ScaledWriters.h"
#include "tests/support/BenchMain.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace sign;
using writer_pictures::NamedSign;

const std::vector<NamedSign>& signs()
{
    static const std::vector<NamedSign> table = writer_pictures::signTable();
    return table;
}

struct Writer {
    const char* name;
    std::vector<std::uint8_t> (*encode)(const Bitmap&, int);
};

const Writer writers[] = {
    {"PNG", [](const Bitmap& p, int n) { return encodeScaled(ExportFormat::Png, p, n); }},
    {"GIF", encodeGifScaled},
    {"WebP", encodeWebpScaled},
};

// Each run encodes the next sign of the table, so no run is of a sign just encoded.
void encodeSigns(benchmark::State& state, const Writer& writer, int scale)
{
    std::size_t next = 0, bytes = 0, files = 0;
    for (auto _ : state) {
        const auto file = writer.encode(signs()[next].picture, scale);
        benchmark::DoNotOptimize(file.data());
        bytes += file.size();
        ++files;
        next = (next + 1) % signs().size();
    }
    state.SetItemsProcessed(std::int64_t(files));
    state.counters["bytes/sign"] = double(bytes) / double(files ? files : 1);
}

void reportSizes()
{
    std::printf("File sizes in bytes (lossless: PNG, WebP; GIF of at most 256 colours):\n");
    std::printf("  %-14s %7s %7s %7s %8s %8s %8s %8s %8s %8s\n", "sign", "PNG", "GIF", "WebP", "PNGx2",
                "GIFx2", "WebPx2", "PNGx4", "GIFx4", "WebPx4");
    std::size_t totals[9] = {};
    for (const NamedSign& s : signs()) {
        std::printf("  %-14s", s.name.c_str());
        int column = 0;
        for (const int scale : {1, 2, 4})
            for (const Writer& w : writers) {
                const std::size_t size = w.encode(s.picture, scale).size();
                totals[column++] += size;
                std::printf(scale == 1 ? " %7zu" : " %8zu", size);
            }
        std::printf("\n");
    }
    std::printf("  %-14s", "total");
    for (int column = 0; column < 9; ++column)
        std::printf(column < 3 ? " %7zu" : " %8zu", totals[column]);
    std::printf("\n  WebP / PNG: x1 %.2f  x2 %.2f  x4 %.2f;  WebP / GIF: x1 %.2f\n", double(totals[2]) / double(totals[0]),
                double(totals[5]) / double(totals[3]), double(totals[8]) / double(totals[6]),
                double(totals[2]) / double(totals[1]));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    for (const Writer& w : writers)
        for (const int scale : {1, 2, 4})
            benchmark::RegisterBenchmark((std::string("BM_Signs_") + w.name + "_x" + std::to_string(scale)).c_str(),
                                         [&w, scale](benchmark::State& s) { encodeSigns(s, w, scale); })
                ->Unit(benchmark::kMicrosecond);
    return bench_main::runAfter(argc, argv, reportSizes);
}
