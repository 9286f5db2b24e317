#include "bench/AnswerTime.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <chrono>

namespace bench {

namespace {

constexpr auto kPostInterval = std::chrono::milliseconds(5);

const QEvent::Type kStampType = static_cast<QEvent::Type>(QEvent::registerEventType());

class StampEvent : public QEvent {
public:
    explicit StampEvent(qint64 SentNs) : QEvent(kStampType), SentNs(SentNs) {}
    const qint64 SentNs;
};

} // namespace

qint64 NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

AnswerTime::AnswerTime() {
    // Enough for a long run without growing while it is measured.
    FWaitsNs.reserve(1 << 16);
}

AnswerTime::~AnswerTime() {
    Stop();
}

void AnswerTime::Start() {
    if (FPoster.joinable()) return;
    FStopping = false;
    FPoster = std::thread([this] { Post(); });
}

void AnswerTime::Stop() {
    if (!FPoster.joinable()) return;
    {
        const std::lock_guard lock(FMutex);
        FStopping = true;
    }
    FWake.notify_all();
    // The thread posts nothing once it has seen the stop. What it posted is handled before the
    // thread is waited for: on a loaded machine that wait is long, and it is no wait of the
    // window's.
    QCoreApplication::sendPostedEvents(this, kStampType);
    FPoster.join();
}

void AnswerTime::Post() {
    std::unique_lock lock(FMutex);
    while (!FStopping) {
        QCoreApplication::postEvent(this, new StampEvent(NowNs()));
        FWake.wait_for(lock, kPostInterval, [this] { return FStopping; });
    }
}

bool AnswerTime::event(QEvent* Event) {
    if (Event->type() != kStampType) return QObject::event(Event);
    FWaitsNs.push_back(NowNs() - static_cast<StampEvent*>(Event)->SentNs);
    return true;
}

void AnswerTime::Report(benchmark::State& State) const {
    std::vector<qint64> waits = FWaitsNs;
    std::sort(waits.begin(), waits.end());
    const auto ms = [](qint64 Ns) { return double(Ns) / 1e6; };
    const double longest = waits.empty() ? 0 : ms(waits.back());
    // The nearest rank: the wait that 99 % of all waits do not exceed.
    const double p99 = waits.empty() ? 0 : ms(waits[(waits.size() * 99 + 99) / 100 - 1]);
    State.counters["answer_max_ms"] = longest;
    State.counters["answer_p99_ms"] = p99;
    State.counters["answer_samples"] = double(waits.size());
}

PaintWatch::PaintWatch(QAbstractItemView* View) : FView(View) {
    View->viewport()->installEventFilter(this);
}

PaintWatch::~PaintWatch() {
    if (FView) FView->viewport()->removeEventFilter(this);
}

void PaintWatch::Expect(int Rows) {
    FExpected = Rows;
    FPaintedAtNs = 0;
}

bool PaintWatch::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() != QEvent::Paint || FInside || !FView) return false;
    // The paint is handed on from here, so that its end can be noted: the viewport paints inside
    // this call, and the original delivery is then taken as done.
    FInside = true;
    QCoreApplication::sendEvent(Watched, Event);
    FInside = false;
    if (FPaintedAtNs == 0 && FView->model() && FView->model()->rowCount() == FExpected)
        FPaintedAtNs = NowNs();
    return true;
}

} // namespace bench
