#pragma once
// Counts the event loop's wake-ups while a road of the program runs, to show that the road
// processes no events of its own (nothing else of the program runs in its middle). The counting
// ends with the counter, so that a wake-up after the test never reaches its locals.

#include <QAbstractEventDispatcher>
#include <QObject>

namespace tavtest {

struct PumpCounter {
    PumpCounter() {
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                         &Context, [this] { Pumped += Inside ? 1 : 0; });
    }
    PumpCounter(const PumpCounter&) = delete;
    PumpCounter& operator=(const PumpCounter&) = delete;

    // Wake-ups count while this is set.
    bool Inside = false;
    int Pumped = 0;

private:
    QObject Context;
};

} // namespace tavtest
