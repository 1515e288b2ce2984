// The window's reaction time: a face pick (hit test, layout, face file read from disk,
// repaint) and keystrokes reaching the sign (change handler, line caption, repaint).
// Each should stay well under one frame (16 ms). Runs on the offscreen platform.
#include "render/FontSession.h"
#include "render/Fonts.h"
#include "tests/support/FakePlatform.h"
#include "ui/Look.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

struct Window {
    FakePlatform platform;
    TForm1 form{platform};

    Window()
    {
        form.show();
        form.activateWindow();
        if (!QTest::qWaitForWindowExposed(&form))
            qFatal("the window was never shown");
        QTRY_VERIFY(!form.Edit3->isHidden());
        QCoreApplication::processEvents();
    }
};

Window& window()
{
    static Window w;
    return w;
}

void BM_FacePick(benchmark::State& state)
{
    Window& w = window();
    // Alternating between a two-line and a three-line face, so every press changes
    // the layout and the picture.
    const QPoint faces[2] = {QPoint(350, 10), QPoint(200, 200)};
    int i = 0;
    for (auto _ : state) {
        QTest::mouseClick(w.form.Image1, Qt::LeftButton, {}, faces[i++ & 1]);
        QCoreApplication::processEvents(); // the repaint of what changed
    }
    if (!w.platform.errorBoxes.empty())
        state.SkipWithError(w.platform.errorBoxes.front().c_str());
}
BENCHMARK(BM_FacePick)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_KeystrokeToSign(benchmark::State& state)
{
    Window& w = window();
    w.form.Edit1->setFocus();
    w.form.Edit1->setText(QStringLiteral("Bonjour"));
    QCoreApplication::processEvents();
    // One keystroke per iteration: a letter, then its deletion, and so on.
    bool type = true;
    for (auto _ : state) {
        QTest::keyClick(w.form.Edit1, type ? Qt::Key_A : Qt::Key_Backspace);
        QCoreApplication::processEvents(); // the repaint of the line
        type = !type;
    }
    if (w.form.Pancarte1->caption().left(7) != QStringLiteral("Bonjour"))
        state.SkipWithError("the line does not follow the box");
}
BENCHMARK(BM_KeystrokeToSign)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    render::FontSession fonts;
    QApplication app(argc, argv);
    installLook(app);
    // The sample faces are read from the working folder, as the program reads them.
    QDir::setCurrent(QStringLiteral(VESK_SOURCE_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
