/*
 * Queue collects items, Next asks the host about them one at a time, Answered takes each reply and
 * calls Next again, and End closes the run and runs the waiting calls. FRun ties each question to
 * its run so that a late answer is dropped. FAsking tells Answered that it is still inside Next's
 * own call, so the loop carries on instead of recursing.
 */
#include "catalogue/LengthQueue.h"

#include <utility>

void LengthQueue::Queue(TTAVObject* Item) {
    // Duplicates are found by pointer identity, so an item queued twice counts once toward FSteps.
    if (FMeasuring.get() == Item) return;
    for (const TTAVObjectRef& waiting : FWaiting)
        if (waiting.get() == Item) return;
    FWaiting.emplace_back(Item);
    ++FSteps;
}

void LengthQueue::MakeTotal() {
    if (FTotal) return;
    FTotal = true;
    // A total made in the middle of a run keeps the steps already done; one made before any run
    // counts from zero. For example, 3 done, 4 waiting and one being measured give Steps 8.
    if (!FRunning) FStepsDone = 0;
    FSteps = FStepsDone + int(FWaiting.size()) + (FMeasuring ? 1 : 0);
    FRunning = true;
    FHost.LengthProgress(FStepsDone, FSteps);
}

void LengthQueue::WhenDone(std::function<void()> Then) {
    if (!FRunning) {
        Then();
        return;
    }
    FWhenDone.push_back(std::move(Then));
}

void LengthQueue::Next() {
    // An answer given at once lands inside AskLength: the loop goes on with the next item rather
    // than recursing. One that comes later calls this again when it lands.
    while (!FMeasuring && !FWaiting.empty()) {
        const TTAVObjectRef item = FWaiting.front();
        FWaiting.erase(FWaiting.begin());
        // An item already measured or no longer wanted still counts as a step done, so that
        // progress can reach Steps.
        if (item->Length != -1 || !FHost.LengthWanted(item.get())) {
            ++FStepsDone;
            continue;
        }
        FRunning = true;
        FMeasuring = item;
        item->LengthAsked = true;
        const quint64 run = FRun;
        FAsking = true;
        try {
            FHost.AskLength(item.get(), [this, run, item](qint64 Length) {
                Answered(run, item, Length);
            });
        } catch (...) {
            // When the host throws, the run ends as stopped before the exception passes on, so
            // Running never stays true with nothing being measured.
            FAsking = false;
            End(false);
            throw;
        }
        FAsking = false;
        // An answer given at once skipped the progress report in Answered, so it is reported here
        // instead.
        if (!FMeasuring && FTotal) FHost.LengthProgress(FStepsDone, FSteps);
    }
    if (FRunning && !FMeasuring && FWaiting.empty()) End(true);
}

void LengthQueue::Answered(quint64 Run, const TTAVObjectRef& Item, qint64 Length) {
    // An answer from an earlier run, or for an item no longer being measured, changes nothing.
    if (Run != FRun || FMeasuring.get() != Item.get()) return;
    FMeasuring = TTAVObjectRef();
    ++FStepsDone;
    // A length that was set some other way meanwhile is not overwritten.
    if (Item->Length == -1) FHost.LengthMeasured(Item.get(), Length);
    if (FAsking) return;
    if (FTotal) FHost.LengthProgress(FStepsDone, FSteps);
    Next();
}

void LengthQueue::End(bool Completed) {
    if (!FRunning) return;
    FRunning = false;
    // Answers still on their way belong to this run and are dropped.
    ++FRun;
    FWaiting.clear();
    FMeasuring = TTAVObjectRef();
    FSteps = FStepsDone = 0;
    // State is reset and the waiting calls are taken out before the host and those calls run. A
    // WhenDone added by them then runs at once, or waits for a new run they started.
    const bool total = std::exchange(FTotal, false);
    const std::vector<std::function<void()>> waiting = std::exchange(FWhenDone, {});
    FHost.LengthRunEnded(total, Completed);
    for (const std::function<void()>& then : waiting)
        then();
}
