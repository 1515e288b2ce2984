#pragma once
#include "app/Shell.h"
#include "tests/support/FakePlatform.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QTimer>

#include <functional>

// The program's whole run (runProgram) with the recording desktop; `act` runs on the
// window 50 ms after it is made. Bounded: a run still going after 10 s is ended and
// counted as timed out, so that a fault cannot hang the tests.
struct BoundedRun {
    int code = -1;
    bool timedOut = false;
};

inline BoundedRun runBounded(FakePlatform& desktop, const std::function<void(TForm1&)>& act)
{
    BoundedRun run;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        run.timedOut = true;
        QCoreApplication::exit(0);
    });
    guard.start(10000);
    run.code = runProgram(*static_cast<QApplication*>(QCoreApplication::instance()), desktop, [&](Platform& p) {
        auto made = createMainForm(p);
        TForm1* shown = made.get();
        QTimer::singleShot(50, shown, [shown, &act] { act(*shown); });
        return made;
    });
    return run;
}
