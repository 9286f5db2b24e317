// What a listener hears of a play list, measured at the sound server: the program's main window
// plays a list of four short two-tone files (half a second low, half a second high) with Auto Play
// and no pause between items, from the list's first row as its Play action starts it, into a null
// sink of its own whose monitor is recorded. Per run it reports
//   CutMs  the sound missing at the end of an item (the high half heard shorter than it is),
//          the mean and the largest over the items;
//   GapMs  the silence between the end of one item and the start of the next, mean and largest;
// on both file back ends (MCI: the MCI file device; DirectShow: the media player control, which
// plays a list's plain order without a gap). The iteration time is the whole list, start to end.
// Needs a sound server; run as
//   bash -c 'source scripts/pulse-env && pulse_start && trap pulse_stop EXIT &&
//            build/test/bench/tavelin_bench --benchmark_filter=ListAtTheSink'

#include "bench/ShownMainWindow.h"
#include "catalogue/views/PlayList.h"
#include "playback/Player.h"
#include "shell/mainwindow/MainWindow.h"
#include "shell/play/MainPlay.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/SoundCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <numeric>

namespace {

using bench::RunUntil;

void BM_ListAtTheSink(benchmark::State& state, bool mci) {
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 4; ++i)
        files << tavtest::MakeTwoToneWav(dir.filePath(QStringLiteral("item%1.wav").arg(i)), 0.5);
    if (files.contains(QString())) {
        state.SkipWithError("sox could not make the test files");
        return;
    }
    tavtest::ScopedNullSink sink;
    if (!sink.Ok()) {
        state.SkipWithError("no sound server");
        return;
    }
    const std::unique_ptr<TfrmMain> main = bench::ShowMainWindowOn(mci);
    if (!main) {
        state.SkipWithError("the main window did not start with the wanted back end");
        return;
    }
    TPlayList* list = main->GetPlayListPL();
    list->GetLocationList()->SetLocation(lkPlayList);
    for (const QString& file : files)
        list->GetList()->AddObject(mtFile, -1, false, file, 0, 0);
    list->UpdateItems();
    list->Document()->SetPlayMode(PlayModes({pmAutoPlay}));
    list->Document()->SetInterval(0);

    std::vector<int> cuts, gaps;
    for (auto _ : state) {
        tavtest::MonitorRecorder monitor;
        if (!monitor.Start(sink.Monitor()) ||
            !RunUntil([&] { return !monitor.Samples().empty(); }, 5000)) {
            state.SkipWithError("the monitor cannot be recorded");
            return;
        }
        // Play on the list's first row, as the Play action does on the focused list.
        list->Document()->SetUserPlay(true);
        list->PlayItem(0, true);
        if (!RunUntil([&] { return main->PlayControl()->PlayingPL() != nullptr; }, 5000) ||
            !RunUntil([&] { return main->PlayControl()->PlayingPL() == nullptr; }, 30000)) {
            state.SkipWithError("the list did not play to its end");
            return;
        }
        RunUntil([] { return false; }, 800); // the last sound and the monitor's latency
        monitor.Stop();
        const tavtest::ListHearing hearing =
            tavtest::HearList(monitor.Samples(), tavtest::kMonitorRate, 300, 1200, 500);
        if (hearing.Items != int(files.size())) {
            state.SkipWithError(
                ("not every item was heard: " + hearing.Runs.toStdString()).c_str());
            return;
        }
        cuts.insert(cuts.end(), hearing.CutMs.begin(), hearing.CutMs.end());
        gaps.insert(gaps.end(), hearing.GapMs.begin(), hearing.GapMs.end());
    }
    const auto mean = [](const std::vector<int>& v) {
        return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    };
    const auto largest = [](const std::vector<int>& v) {
        return v.empty() ? 0.0 : double(*std::max_element(v.begin(), v.end()));
    };
    state.counters["CutMs"] = mean(cuts);
    state.counters["CutMsMax"] = largest(cuts);
    state.counters["GapMs"] = mean(gaps);
    state.counters["GapMsMax"] = largest(gaps);
}
BENCHMARK_CAPTURE(BM_ListAtTheSink, MCI, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_ListAtTheSink, DirectShow, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
