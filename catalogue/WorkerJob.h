// What a worker thread shares with the object on the GUI thread that started it and takes its
// result.
#pragma once

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <atomic>
#include <utility>

// The owner is reached only under the lock, and only through events posted to it, so that an
// owner destroyed meanwhile is never touched: it calls Detach before it goes, and Qt drops the
// events posted to an object that goes. Derived jobs add what the worker reads.
template <typename TOwner> struct WorkerJob {
    std::atomic_bool Cancelled{false};
    QMutex Lock;
    TOwner* Owner = nullptr;

    // Posts Call(owner) to the owner's thread, while the owner still wants the result.
    template <typename F> void Post(F Call) {
        const QMutexLocker locker(&Lock);
        if (!Owner || Cancelled) return;
        TOwner* owner = Owner;
        QMetaObject::invokeMethod(
            owner, [owner, Call = std::move(Call)] { Call(owner); }, Qt::QueuedConnection);
    }

    // The owner wants nothing more of this job: the worker stops at its next look at Cancelled
    // and posts nothing from here on.
    void Detach() {
        Cancelled = true;
        const QMutexLocker locker(&Lock);
        Owner = nullptr;
    }
};
