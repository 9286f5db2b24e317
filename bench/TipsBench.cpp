// The tips window as it is shown at every start: made and filled with the built-in tips, moved to
// the tip after the stored one, docked into the bottom area of a shown main window and painted.
// Goal: under 10 ms. Run as build/test/bench/tavelin_bench --benchmark_filter=Tips
//
// Twice: in a plain main window, and through the program's own ShowTips in its shown main window
// (panes, bars and status bar laid out around the new bottom area; run that one with the sound
// server, bench/ShownMainWindow.h).

#include "bench/ShownMainWindow.h"
#include "shell/dialogs/TipViewer.h"
#include "shell/dialogs/TipsWindow.h"
#include "shell/mainwindow/MainWindow.h"

#include <QCoreApplication>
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
    const std::unique_ptr<TfrmMain> shown = bench::ShowMainWindow();
    if (!shown) {
        state.SkipWithError("the main window did not start");
        return;
    }
    TfrmMain& main = *shown;
    const auto hide = [&] {
        main.Tips().HideTips();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    };
    hide();
    for (auto _ : state) {
        main.Tips().ShowTips();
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
