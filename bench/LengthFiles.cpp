/*
 * Makes the benchmark files once and reuses them on later runs: sox synthesizes only the first,
 * the rest are copies of it, and every file is read once so that later reads come from the page
 * cache. EventLoopGaps restarts an elapsed timer at each turn of a 5 ms timer and keeps the
 * longest gap and the count of gaps over 20 ms, which Report writes as counters; Start sets the
 * timer's origin, so the first gap runs from Start.
 */
#include "bench/LengthFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>

namespace bench {

QStringList OneSecondFiles(benchmark::State& State, const QString& Kind, int Count) {
    const QDir dir(QDir::temp().filePath(QStringLiteral("tavelin-bench-lengths/") + Kind));
    QStringList files;
    // Count must be at least 1, since first() and last() below read an element; names are
    // zero-padded to four digits, so i = 7 with Kind mp3 gives 0007.mp3.
    for (int i = 0; i < Count; ++i)
        files << dir.filePath(QStringLiteral("%1.%2").arg(i, 4, 10, QChar(u'0')).arg(Kind));
    // The last file is copied last, so a missing last file means the set is incomplete and all of
    // it is made again.
    if (!QFile::exists(files.last())) {
        QDir().mkpath(dir.path());
        const QString first = files.first();
        QStringList args{"-n", "-r", "44100", "-c", "2"};
        if (Kind == QLatin1String("wav"))
            args << "-b"
                 << "16";
        args << first << "synth"
             << "1"
             << "sine"
             << "440"
             << "vol"
             << "0.5";
        if (QProcess::execute(QStringLiteral("sox"), args) != 0) {
            State.SkipWithError("sox could not make the test file");
            return {};
        }
        for (int i = 1; i < Count; ++i) {
            // QFile::copy fails on an existing target, so a leftover from a broken run is removed
            // first.
            QFile::remove(files[i]);
            if (!QFile::copy(first, files[i])) {
                State.SkipWithError("the test files could not be copied");
                return {};
            }
        }
    }
    // Warm: the page cache holds the files.
    for (const QString& file : files) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) f.readAll();
    }
    return files;
}

EventLoopGaps::EventLoopGaps() {
    FTicker.setTimerType(Qt::PreciseTimer);
    FTicker.setInterval(5);
    QObject::connect(&FTicker, &QTimer::timeout, [this] {
        const qint64 gap = FSinceTurn.restart();
        FLongest = std::max(FLongest, gap);
        if (gap > 20) ++FOver20;
    });
}

void EventLoopGaps::Start() {
    FSinceTurn.start();
    FTicker.start();
}

void EventLoopGaps::Report(benchmark::State& State) const {
    State.counters["max_gap_ms"] = double(FLongest);
    State.counters["gaps_over_20ms"] = double(FOver20);
}

} // namespace bench
