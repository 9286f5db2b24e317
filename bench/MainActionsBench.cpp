// One update pass over every action of the main window (the main and the pop-up lists, as when a
// menu opens or the program is idle) with 5,000 items in each pane, every item selected in the
// browser. Goal: under 1 ms. Run as build/test/bench/tavelin_bench --benchmark_filter=UpdatePass

#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "shell/mainwindow/MainWindow.h"
#include "tests/support/MainWindowDriver.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_UpdatePassOverEveryAction(benchmark::State& state) {
    // The window keeps its CD database text in the data folder: a private one.
    QTemporaryDir home;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    {
        TfrmMain main;
        for (TPlayList* list : {main.GetPlayListPL(), main.GetBrowserPL()}) {
            list->NewPlayList(false);
            for (int i = 0; i < 5000; ++i)
                list->GetList()->AddObject(mtFile, -1, false,
                                           QStringLiteral("/music/%1.mp3").arg(i), 0, 0);
            list->UpdateItems();
        }
        main.GetBrowserPL()->SelectAll();
        main.GetBrowserPL()->SetItemIndex(10);
        main.CPLEnter(tavtest::MainWindowDriver(main).Browser());
        for (auto _ : state)
            main.UpdateAllActions();
        state.counters["Actions"] = static_cast<double>(main.findChildren<TAction*>().size());
    }
    qputenv("XDG_DATA_HOME", oldData);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}
BENCHMARK(BM_UpdatePassOverEveryAction)->Unit(benchmark::kMicrosecond);

} // namespace
