// Play-list windows of a shown main window: Window > New until the new window is shown and laid
// out (goal: under 20 ms), and Window > Close All over ten windows of 5,000 items each, until
// their panes and frames are freed (goal: under 50 ms).
// Run as build/test/bench/tavelin_bench --benchmark_filter=PlayListWindow

#include "bench/ShownMainWindow.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "platform/app/Dialogs.h"
#include "shell/mainwindow/MainWindow.h"
#include "shell/playlists/PlayListWindow.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A main window as the program shows it, in settings folders of its own; boxes are answered.
class ShownMain {
public:
    ShownMain() {
        FOldData = qgetenv("XDG_DATA_HOME");
        FOldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", FHome.filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", FHome.filePath(QStringLiteral("config")).toLocal8Bit());
        FOldHandler = SetMessageBoxHandler([](const MessageBoxRequest&) { return int(mrOk); });
        Main = bench::ShowMainWindow();
    }
    ~ShownMain() {
        Main.reset();
        SetMessageBoxHandler(FOldHandler);
        qputenv("XDG_DATA_HOME", FOldData);
        qputenv("XDG_CONFIG_HOME", FOldConfig);
    }

    // The frames of closed windows go.
    static void FreeClosed() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<TfrmMain> Main;

private:
    QTemporaryDir FHome;
    QByteArray FOldData, FOldConfig;
    MessageBoxHandler FOldHandler;
};

void BM_PlayListWindowNewToShown(benchmark::State& state) {
    ShownMain shown;
    if (!shown.Main) {
        state.SkipWithError("the main window did not show");
        return;
    }
    TAction& newWindow = *shown.Main->Action(Command::WindowNewWindow);
    for (auto _ : state) {
        RunAction(newWindow);
        // Shown and laid out: the events of the showing are handled.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(frmPlayList->DockFrame()->isVisible());
        state.PauseTiming();
        shown.Main->WindowCloseAllExecute();
        ShownMain::FreeClosed();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlayListWindowNewToShown)->Unit(benchmark::kMillisecond);

void BM_PlayListWindowCloseAllOfTenFull(benchmark::State& state) {
    ShownMain shown;
    if (!shown.Main) {
        state.SkipWithError("the main window did not show");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (int w = 0; w < 10; ++w) {
            TfrmPlayList* window = shown.Main->WindowNewWindowExecute();
            TPlayList* list = window->GetPlayList();
            list->NewPlayList(false);
            for (int i = 0; i < 5000; ++i)
                list->GetList()->AddObject(mtFile, -1, false,
                                           QStringLiteral("/music/%1/%2.mp3").arg(w).arg(i), 0, 0);
            list->UpdateItems();
            list->GetList()->Modified = false;
        }
        QCoreApplication::processEvents();
        state.ResumeTiming();
        shown.Main->WindowCloseAllExecute();
        ShownMain::FreeClosed();
        benchmark::DoNotOptimize(shown.Main->WindowList().Count());
    }
}
BENCHMARK(BM_PlayListWindowCloseAllOfTenFull)->Unit(benchmark::kMillisecond);

} // namespace
