// The save button's cost, under the offscreen platform with the recording fake desktop
// (so no modal box waits for a user): the snapshot alone (render the window's corner,
// draw the preview, as the save makes it), and the whole click for each format, file
// written and flushed, sign reset from Faces/20.bmp. Targets at the median: the click
// within one frame (16 ms) of wall time, the snapshot under 2 ms of CPU time.
#include "render/Fonts.h"
#include "sign/Snapshot.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/SnapshotRule.h"
#include "ui/Look.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double FrameMs = 16.0;
constexpr double SnapshotCpuMs = 2.0;

struct Window {
    QTemporaryDir folder;
    FakePlatform platform;
    std::unique_ptr<TForm1> form;
};

Window* window = nullptr;

// A shown window in a working folder of its own, with a copy of the sample faces.
bool openWindow(Window& w)
{
    if (!w.folder.isValid() || !QDir(w.folder.path()).mkdir(QStringLiteral("Faces")))
        return false;
    const QDir faces(QStringLiteral(VESK_SOURCE_DIR "/Faces"));
    for (const QString& name : faces.entryList({QStringLiteral("*.bmp")}, QDir::Files))
        if (!QFile::copy(faces.filePath(name), w.folder.filePath(QStringLiteral("Faces/") + name)))
            return false;
    if (!QDir::setCurrent(w.folder.path()))
        return false;
    w.form = std::make_unique<TForm1>(w.platform);
    w.form->show();
    w.form->activateWindow();
    return QTest::qWaitForWindowActive(w.form.get()) && !w.form->Edit3->isHidden();
}

void BM_SnapshotPath(benchmark::State& state)
{
    TForm1& form = *window->form;
    for (auto _ : state) {
        const sign::Bitmap corner = form.renderCorner();
        sign::Bitmap preview = snapshot_rule::previewFromCrop(corner);
        benchmark::DoNotOptimize(preview.pixels.data());
    }
}
BENCHMARK(BM_SnapshotPath)->Unit(benchmark::kMillisecond)->Repetitions(10)->DisplayAggregatesOnly(true);

void BM_SaveClick(benchmark::State& state)
{
    static const char* const formats[] = {"gif", "png", "jpg", "bmp"};
    TForm1& form = *window->form;
    QRadioButton* radio = form.RadioGroup1->button(int(state.range(0)));
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(7, radio->height() / 2));
    state.SetLabel(formats[state.range(0)]);
    for (auto _ : state)
        QTest::mouseClick(form.SavVisu, Qt::LeftButton);
    if (!window->platform.errorBoxes.empty())
        state.SkipWithError(window->platform.errorBoxes.back().c_str());
    window->platform.informationBoxes.clear();
}
BENCHMARK(BM_SaveClick)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->DisplayAggregatesOnly(true);

// The console report, then each median against one frame.
class FrameReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                const double ms = run.GetAdjustedRealTime();
                const double cpuMs = run.GetAdjustedCPUTime();
                const bool snapshot = run.benchmark_name().find("Snapshot") != std::string::npos;
                const std::string label = run.report_label.empty() ? "" : " " + run.report_label;
                std::string line = run.benchmark_name() + label + ": " + std::to_string(ms) + " ms wall, "
                                   + std::to_string(cpuMs) + " ms CPU";
                if (ms >= FrameMs)
                    line += "  OVER ONE FRAME";
                if (snapshot && cpuMs >= SnapshotCpuMs)
                    line += "  OVER 2 MS OF CPU";
                medians.push_back(line);
            }
    }
    std::vector<std::string> medians;
};

} // namespace

int main(int argc, char** argv)
{
    // Measured without a display, as the window tests run.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    render::installFontConfiguration();
    QApplication app(argc, argv);
    installLook(app);
    benchmark::Initialize(&argc, argv);

    Window w;
    if (!openWindow(w)) {
        std::fprintf(stderr, "the window could not be opened\n");
        return 1;
    }
    window = &w;
    FrameReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nMedians (targets: under %.0f ms wall, one frame; the snapshot under %.0f ms CPU):\n", FrameMs,
                SnapshotCpuMs);
    for (const std::string& line : reporter.medians)
        std::printf("  %s\n", line.c_str());
    window = nullptr;
    w.form.reset();
    benchmark::Shutdown();
    return 0;
}
