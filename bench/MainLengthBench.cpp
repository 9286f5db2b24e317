// The total length of the play-list pane of the shown main window holding 5,000 one-second files
// (all WAV, or all MP3), as Calculate Total Length asks for it: the list asks the window for each
// unknown length, the window measures it on its measuring thread and answers on the event loop,
// and the total is counted when the last answer lands. Warm: the files read before, GStreamer's plug-ins loaded, one total run
// before the timed ones. Goals: under 10 ms a file (counter ms_per_file), and the GUI thread
// never away from its event loop for more than 50 ms (max_gap_ms: the longest gap between turns
// of a 5 ms timer; gaps_over_20ms counts the long ones).
// Run with the sound server (bench/ShownMainWindow.h) as:
// build/test/bench/tavelin_bench --benchmark_filter=MainWindowTotalLength

#include "bench/LengthFiles.h"
#include "bench/ShownMainWindow.h"
#include "catalogue/views/PlayList.h"
#include "playback/Player.h"
#include "shell/mainwindow/MainWindow.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int kFiles = 5000;

void BM_MainWindowTotalLength(benchmark::State& state, const char* kind, bool mci) {
    const QStringList files = bench::OneSecondFiles(state, QString::fromLatin1(kind), kFiles);
    if (files.isEmpty()) return;
    qputenv("TAVELIN_FORCE_MCI", mci ? "1" : "0");
    {
        const std::unique_ptr<TfrmMain> shown = bench::ShowMainWindow();
        if (!shown || shown->Player()->HasDirectShow() == mci) {
            state.SkipWithError("the main window did not start with the wanted back end");
            qunsetenv("TAVELIN_FORCE_MCI");
            return;
        }
        TfrmMain& main = *shown;
        TPlayList* pane = main.GetPlayListPL();
        TTAVList* list = pane->GetList();
        list->BeginUpdate();
        for (const QString& file : files)
            list->AddObject(mtFile, -1, false, file, 0, 0);
        list->EndUpdate();
        pane->UpdateItems();
        const auto forget = [&] {
            for (int i = 0; i < list->Count(); ++i)
                list->GetItem(i)->Length = -1;
            list->SetTotalDirty(true);
        };
        // The whole run, from the question to its last answer.
        const auto measure = [&] {
            bool known = false;
            pane->WhenLengthsKnown([&] { known = true; });
            while (!known)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            return pane->GetListLength(0);
        };
        measure(); // warm

        bench::EventLoopGaps gaps;
        TLength total = 0;
        QElapsedTimer clock;
        qint64 timedNs = 0;
        for (auto _ : state) {
            state.PauseTiming();
            forget();
            QCoreApplication::processEvents();
            state.ResumeTiming();
            clock.start();
            gaps.Start();
            total = measure();
            gaps.Stop();
            timedNs += clock.nsecsElapsed();
        }
        benchmark::DoNotOptimize(total);
        for (int i = 0; i < list->Count(); ++i)
            if (list->GetItem(i)->Length <= 0) {
                state.SkipWithError("some files could not be measured");
                break;
            }
        state.counters["ms_per_file"] =
            double(timedNs) / 1e6 / (double(kFiles) * double(state.iterations()));
        gaps.Report(state);
    }
    qunsetenv("TAVELIN_FORCE_MCI");
}

} // namespace

BENCHMARK_CAPTURE(BM_MainWindowTotalLength, WAV, "wav", false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_MainWindowTotalLength, MP3, "mp3", false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_MainWindowTotalLength, WAV_MCI, "wav", true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_MainWindowTotalLength, MP3_MCI, "mp3", true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
