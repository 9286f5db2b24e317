// The total length of a full play list: 5,000 one-second files (all WAV, or all MP3) measured one
// after another through the hidden media player control, as a list's length run asks for them,
// warm (the files read before, GStreamer's plug-ins loaded). Goals: under 10 ms a file, and the
// GUI thread never away from its event loop for more than 50 ms: a 5 ms timer runs meanwhile and
// the longest gap between its turns is reported (counter max_gap_ms), and how many gaps were over
// 20 ms (gaps_over_20ms): on a busy machine the system itself may hold a thread that long.
//
// The files are made once and kept in the temporary folder (tavelin-bench-lengths) for later
// runs. Run as: build/test/bench/tavelin_bench --benchmark_filter=TotalLength

#include "base/ZRTools.h"
#include "bench/LengthFiles.h"
#include "platform/media/TMSMediaPlayer.h"

#include <QElapsedTimer>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

constexpr int kFiles = 5000;

void BM_TotalLength(benchmark::State& state, const char* kind) {
    const QStringList files = bench::OneSecondFiles(state, QString::fromLatin1(kind), kFiles);
    if (files.isEmpty()) return;
    QWidget host;
    auto* probe = new TMSMediaPlayer(&host);
    probe->move(-10000, -10000);
    probe->SetAutoStart(false);
    probe->SetMeasuring(true);
    probe->OnMeasureWait = [](QObject*) { ProcessMessagesSafe(); };
    // Warm: GStreamer has loaded its plug-ins.
    for (int i = 0; i < 20; ++i)
        probe->SetFileName(files[i]);

    bench::EventLoopGaps gaps;
    qint64 total = 0;
    int unknown = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        ProcessMessagesSafe();
        gaps.Start();
        for (const QString& file : files) {
            probe->SetFileName(file);
            if (probe->IsDurationValid())
                total += std::llround(probe->Duration() * 1000);
            else
                ++unknown;
            // A list pumps messages after each length it reports.
            ProcessMessagesSafe();
        }
        gaps.Stop();
    }
    benchmark::DoNotOptimize(total);
    if (unknown > 0) state.SkipWithError("some files could not be measured");
    state.counters["ms_per_file"] =
        double(clock.nsecsElapsed()) / 1e6 / (double(kFiles) * double(state.iterations()));
    gaps.Report(state);
}

} // namespace

BENCHMARK_CAPTURE(BM_TotalLength, WAV, "wav")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_TotalLength, MP3, "mp3")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
