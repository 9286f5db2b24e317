// The tips window as it is shown at every start: made and filled with the built-in tips, moved to
// the tip after the stored one, docked into the bottom area of a shown main window and painted.
// Goal: under 10 ms. Run as build/test/bench/tavelin_bench --benchmark_filter=Tips
//
// Twice: in a plain main window, and through the program's own ShowTips in its shown main window
// (panes, bars and status bar laid out around the new bottom area); the main window binds the
// mixer when it first shows, so that one runs with the sound server, as the media tests do.

#include "platform/Registry.h"
#include "shell/Main.h"
#include "shell/TipCtrl.h"
#include "shell/Tips.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMainWindow>
#include <benchmark/benchmark.h>

namespace {

void BM_ShowDockedTipsWindow(benchmark::State& state) {
    QMainWindow main;
    main.setCentralWidget(new QWidget);
    main.resize(800, 600);
    main.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        auto* tips = new TfrmTips(&main, {});
        tips->TipControl->SetTipIndex(5);
        tips->ShowNextTip();
        tips->ShowDocked(&main);
        // The layout settles through posted events; then the window paints at once.
        QCoreApplication::processEvents();
        main.repaint();
        state.PauseTiming();
        delete tips;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowDockedTipsWindow)->Unit(benchmark::kMillisecond);

void BM_MainWindowShowTips(benchmark::State& state) {
    TRegIniFile(QStringLiteral("Software\\Orsvik\\Tavelin\\Preferences"))
        .WriteString(QStringLiteral("General"), QStringLiteral("ShowWelcomeScreen"),
                     QStringLiteral("0"));
    TfrmMain main;
    bool shown = false;
    QObject::connect(&main, &TfrmMain::FirstShowingDone, [&] { shown = true; });
    main.show();
    const QDeadlineTimer deadline(30000);
    while (!shown && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!shown) {
        state.SkipWithError("the main window did not start");
        return;
    }
    const auto hide = [&] {
        main.HideTips();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    };
    hide();
    for (auto _ : state) {
        main.ShowTips();
        QCoreApplication::processEvents();
        main.repaint();
        state.PauseTiming();
        if (!frmTips || !frmTips->isVisible()) state.SkipWithError("the tips did not show");
        hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowShowTips)->Unit(benchmark::kMillisecond);

} // namespace
