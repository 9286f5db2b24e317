#pragma once
// What the length benchmarks share: the same one-second files, made once and kept in the
// temporary folder for later runs, and the watch on the GUI thread's event loop while they are
// measured.

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace bench {

// Count one-second files of Kind ("wav" or "mp3") in tavelin-bench-lengths/<kind> of the
// temporary folder, read once so that the page cache holds them; empty (and State skipped) when
// they cannot be made.
QStringList OneSecondFiles(benchmark::State& State, const QString& Kind, int Count);

// A 5 ms timer on the GUI thread while it lives between Start and Stop: the longest time between
// two of its turns is how long the event loop was kept away.
class EventLoopGaps {
public:
    EventLoopGaps();
    void Start();
    void Stop() { FTicker.stop(); }
    // Reported as the counters max_gap_ms and gaps_over_20ms (on a busy machine the system
    // itself may hold a thread that long).
    void Report(benchmark::State& State) const;

private:
    QTimer FTicker;
    QElapsedTimer FSinceTurn;
    qint64 FLongest = 0;
    int FOver20 = 0;
};

} // namespace bench
