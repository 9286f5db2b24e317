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
#include "platform/TMSMediaPlayer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

constexpr int kFiles = 5000;

// The files of Kind ("wav" or "mp3"); empty (and the benchmark skipped) when they cannot be made.
QStringList Files(benchmark::State& state, const QString& kind) {
    const QDir dir(QDir::temp().filePath(QStringLiteral("tavelin-bench-lengths/") + kind));
    QStringList files;
    for (int i = 0; i < kFiles; ++i)
        files << dir.filePath(QStringLiteral("%1.%2").arg(i, 4, 10, QChar(u'0')).arg(kind));
    if (QFile::exists(files.last())) return files;
    QDir().mkpath(dir.path());
    const QString first = files.first();
    QStringList args{"-n", "-r", "44100", "-c", "2"};
    if (kind == QLatin1String("wav"))
        args << "-b"
             << "16";
    args << first << "synth"
         << "1"
         << "sine"
         << "440"
         << "vol"
         << "0.5";
    if (QProcess::execute(QStringLiteral("sox"), args) != 0) {
        state.SkipWithError("sox could not make the test file");
        return {};
    }
    for (int i = 1; i < kFiles; ++i) {
        QFile::remove(files[i]);
        if (!QFile::copy(first, files[i])) {
            state.SkipWithError("the test files could not be copied");
            return {};
        }
    }
    return files;
}

void BM_TotalLength(benchmark::State& state, const char* kind) {
    const QStringList files = Files(state, QString::fromLatin1(kind));
    if (files.isEmpty()) return;
    QWidget host;
    auto* probe = new TMSMediaPlayer(&host);
    probe->move(-10000, -10000);
    probe->SetAutoStart(false);
    probe->SetMeasuring(true);
    probe->OnMeasureWait = [](QObject*) { ProcessMessagesSafe(); };
    // Warm: the page cache holds the files, GStreamer has loaded its plug-ins.
    for (const QString& file : files) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) f.readAll();
    }
    for (int i = 0; i < 20; ++i)
        probe->SetFileName(files[i]);

    QElapsedTimer sinceTurn;
    qint64 longestGap = 0;
    int gapsOver20 = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 gap = sinceTurn.restart();
        longestGap = std::max(longestGap, gap);
        if (gap > 20) ++gapsOver20;
    });
    qint64 total = 0;
    int unknown = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        ProcessMessagesSafe();
        sinceTurn.start();
        ticker.start();
        for (const QString& file : files) {
            probe->SetFileName(file);
            if (probe->IsDurationValid())
                total += std::llround(probe->Duration() * 1000);
            else
                ++unknown;
            // A list pumps messages after each length it reports.
            ProcessMessagesSafe();
        }
        ticker.stop();
    }
    benchmark::DoNotOptimize(total);
    if (unknown > 0) state.SkipWithError("some files could not be measured");
    state.counters["ms_per_file"] =
        double(clock.nsecsElapsed()) / 1e6 / (double(kFiles) * double(state.iterations()));
    state.counters["max_gap_ms"] = double(longestGap);
    state.counters["gaps_over_20ms"] = double(gapsOver20);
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
