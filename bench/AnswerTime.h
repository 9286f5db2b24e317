#pragma once
// How long the GUI thread leaves the window without an answer, measured from outside it: while an
// AnswerTime runs, a thread of its own posts a small event stamped with its sending time to an
// object on the GUI thread every 5 ms, and the GUI thread notes how long each event waited when it
// handles it. An event waits as long as the GUI thread is kept from its event loop (or from the
// pumps of a long operation), which is how long a click or a key would wait for an answer. Unlike
// a timer on the GUI thread, a stall is seen in full even when it starts between two turns.
//
// PaintWatch notes when a list view first finished a paint with the rows a load should give, so
// that a benchmark can tell when the user first saw them.

#include <QObject>
#include <QPointer>
#include <benchmark/benchmark.h>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class QAbstractItemView;

namespace bench {

class AnswerTime : public QObject {
public:
    AnswerTime();
    ~AnswerTime() override;
    AnswerTime(const AnswerTime&) = delete;
    AnswerTime& operator=(const AnswerTime&) = delete;

    // Starts posting; the waits noted before are kept (Report takes every run's).
    void Start();
    // Stops posting and handles what is still waiting, so that a stall just before the stop counts
    // in full.
    void Stop();
    // The longest wait of all runs (the answer time, answer_max_ms), its 99th percentile
    // (answer_p99_ms) and how many waits were noted (answer_samples).
    void Report(benchmark::State& State) const;

protected:
    bool event(QEvent* Event) override;

private:
    void Post();

    std::thread FPoster;
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FStopping = false;
    // Nanoseconds each event waited, in the order handled.
    std::vector<qint64> FWaitsNs;
};

class PaintWatch : public QObject {
public:
    // Watches View's viewport; the rows are those of its model.
    explicit PaintWatch(QAbstractItemView* View);
    ~PaintWatch() override;
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    // Forgets the paints so far and waits for the first paint that ends with Rows rows.
    void Expect(int Rows);
    // When that paint ended (steady-clock nanoseconds); 0 while it has not come.
    qint64 PaintedAtNs() const { return FPaintedAtNs; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QPointer<QAbstractItemView> FView;
    bool FInside = false;
    int FExpected = -1;
    qint64 FPaintedAtNs = 0;
};

// Steady-clock nanoseconds, the clock of both.
qint64 NowNs();

} // namespace bench
