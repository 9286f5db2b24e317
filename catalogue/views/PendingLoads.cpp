/*
 * Keeps at most one waiting play-list load per list in a process-wide queue, in request order.
 * PostPendingLoads arms a zero-delay timer that runs the waiting loads until some list turns busy
 * again.
 */
#include "catalogue/views/PendingLoads.h"

#include "catalogue/views/PlayList.h"
#include "platform/app/Application.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QTimer>

namespace {

struct PendingLoad {
    QPointer<TPlayList> List;
    QString FileName;
};

QList<PendingLoad>& Pending() {
    static QList<PendingLoad> pending;
    return pending;
}

// Set while a posted timer has not yet fired, so repeated calls post once; cleared before the
// loads run.
bool gPosted = false;

void RunPendingLoads() {
    // Loads left over wait for a later PostPendingLoads.
    while (!TPlayList::AnyListBusy() && !Pending().isEmpty()) {
        // Taken out before loading, so a load that queues again adds a fresh entry.
        const PendingLoad next = Pending().takeFirst();
        // The guarded pointer is null once the list is destroyed.
        if (next.List) next.List->LoadFromFile(next.FileName);
    }
}

} // namespace

void QueuePendingLoad(TPlayList* List, const QString& FileName) {
    for (PendingLoad& each : Pending())
        if (each.List == List) {
            each.FileName = FileName;
            return;
        }
    Pending().append({List, FileName});
}

void DropPendingLoad(TPlayList* List) {
    Pending().removeIf([List](const PendingLoad& each) { return each.List == List; });
}

QString PendingLoadOf(const TPlayList* List) {
    for (const PendingLoad& each : Pending())
        if (each.List == List) return each.FileName;
    return QString();
}

void PostPendingLoads() {
    if (TPlayList::AnyListBusy() || Pending().isEmpty() || gPosted) return;
    gPosted = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        gPosted = false;
        GuardHandler([] { RunPendingLoads(); });
    });
}
