// The command-line sign maker's cost beyond its start-up: a batch of 100 signs in PNG
// (faces read from disk, signs rendered, files written and flushed), reported as signs
// per second of CPU; the composition alone; the start-up is bench_cli_process.sh's. The target is 100 signs well under one second
// of CPU. bench_cli_process.sh measures the real command from outside.
#include "cli/SignMaker.h"
#include "render/Fonts.h"

#include <QGuiApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int SignsPerBatch = 100;

// A hundred different signs: every face, one to three lines, colours now and then.
std::vector<cli::SignRequest> hundredSigns()
{
    static const int faces[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                20, 21, 22, 23, 24, 25, 26, 27};
    std::vector<cli::SignRequest> out;
    for (int i = 0; i < SignsPerBatch; ++i) {
        cli::SignRequest r;
        r.face = faces[i % 24];
        const int lines = r.face >= 20 ? 1 + i % 3 : 1 + i % 2;
        for (int l = 0; l < lines; ++l)
            r.lines[l] = QStringLiteral("Pancarte %1, ligne %2").arg(i).arg(l + 1).toStdU16String();
        if (i % 3 == 0)
            r.board = sign::fromRgb(255, 255 - i, 0);
        if (i % 4 == 0)
            r.writing = sign::fromRgb(i, 0, 128);
        if (i % 5 == 0)
            r.background = sign::fromRgb(0x33, 0x66, 0xCC);
        r.format = sign::ExportFormat::Png;
        r.output = "sign-" + std::to_string(i) + ".png";
        out.push_back(std::move(r));
    }
    return out;
}

void BM_HundredSignsPng(benchmark::State& state)
{
    cli::SignMaker maker(VESK_SOURCE_DIR "/Faces");
    const std::vector<cli::SignRequest> signs = hundredSigns();
    for (auto _ : state)
        for (const cli::SignRequest& sign : signs)
            maker.make(sign);
    state.counters["signs/s"] =
        benchmark::Counter(double(state.iterations()) * SignsPerBatch, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HundredSignsPng)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);

void BM_ComposeOnly(benchmark::State& state)
{
    cli::SignMaker maker(VESK_SOURCE_DIR "/Faces");
    const std::vector<cli::SignRequest> signs = hundredSigns();
    std::size_t i = 0;
    for (auto _ : state) {
        const sign::Bitmap picture = maker.compose(signs[i++ % signs.size()]);
        benchmark::DoNotOptimize(picture.pixels.data());
    }
}
BENCHMARK(BM_ComposeOnly)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // As the command starts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    render::installFontConfiguration();
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    render::registerOwnFonts();
    benchmark::Initialize(&argc, argv);
    // The signs land in a folder of their own.
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path())) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
