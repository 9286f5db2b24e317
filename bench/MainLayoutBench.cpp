// Laying the main window's panes out with 5,000 items in each pane, alternating between two
// widths so that every pass moves and resizes the panes; goal under 1 ms a pass.
#include "shell/mainwindow/MainWindow.h"

#include "catalogue/views/PlayList.h"
#include "tests/support/MainWindowDriver.h"

#include <benchmark/benchmark.h>

static void BM_ContainerResizeWith5000ItemsAPane(benchmark::State& State) {
    TfrmMain main;
    for (TPlayList* list : {main.GetPlayListPL(), main.GetBrowserPL()}) {
        list->GetList()->BeginUpdate();
        for (int n = 0; n < 5000; ++n)
            list->GetList()->AddObject(mtCDTrack, 60000, false, QString(), 1, n % 99 + 1);
        list->GetList()->EndUpdate();
    }
    main.show();
    QWidget* clientArea = tavtest::MainWindowDriver(main).ClientArea();
    int step = 0;
    for (auto _ : State) {
        clientArea->resize(step++ % 2 ? 900 : 700, 500);
        main.Panes().ContainerResize();
    }
}
BENCHMARK(BM_ContainerResizeWith5000ItemsAPane)->Unit(benchmark::kMicrosecond);
