#pragma once
// The lengths a list waits for: items are asked one at a time, each answer is awaited on the
// event loop (or taken at once when the host knows it), and the item is found again by identity
// when it lands. A run lasts from the first question to the last answer, or until it is stopped
// (Esc); answers of a stopped run are dropped. A run is quiet (lengths shown in rows) or a total
// (the list reports its progress, and the calls waiting for the totals run at its end).
//
// The queue holds the items it waits for; the list that owns it decides what is asked and what an
// answer changes, through LengthQueueHost. Everything runs on the GUI thread.

#include "catalogue/TAVList.h"

#include <QtGlobal>
#include <functional>
#include <vector>

class LengthQueueHost {
public:
    // Whether Item is still worth asking about (it is in the list, or plays).
    virtual bool LengthWanted(TTAVObject* Item) const = 0;
    // Asks the host for Item's length; Answer runs once, now or later, and never once the queue
    // has gone.
    virtual void AskLength(TTAVObject* Item, std::function<void(qint64 Length)> Answer) = 0;
    // Item's length came: the list stores it and shows it.
    virtual void LengthMeasured(TTAVObject* Item, qint64 Length) = 0;
    // A total's progress, Done of Steps questions answered.
    virtual void LengthProgress(int Done, int Steps) = 0;
    // The run is over; Total: it was a total, Completed: its last answer landed (else it was
    // stopped). The waiting calls run after this, and the queue touches nothing after them.
    virtual void LengthRunEnded(bool Total, bool Completed) = 0;

protected:
    ~LengthQueueHost() = default;
};

class LengthQueue {
public:
    explicit LengthQueue(LengthQueueHost& Host) : FHost(Host) {}
    LengthQueue(const LengthQueue&) = delete;
    LengthQueue& operator=(const LengthQueue&) = delete;

    bool Running() const { return FRunning; }
    bool IsTotal() const { return FTotal; }

    // Adds Item unless it is queued or being measured.
    void Queue(TTAVObject* Item);
    // Makes the run (the one under way, or the one the queue starts) a total.
    void MakeTotal();
    // Runs Then when the run under way ends (at once when there is none).
    void WhenDone(std::function<void()> Then);
    // Asks the next items; ends the run when nothing is left to wait for. The host's failure
    // ends the run (stopped) and passes on.
    void Next();
    // Ends the run under way, as stopped; what is not measured stays unknown.
    void Stop() { End(false); }

private:
    void Answered(quint64 Run, const TTAVObjectRef& Item, qint64 Length);
    void End(bool Completed);

    LengthQueueHost& FHost;
    std::vector<TTAVObjectRef> FWaiting;
    // The item the host measures now; its answer is awaited.
    TTAVObjectRef FMeasuring;
    bool FRunning = false;
    bool FTotal = false;
    // Inside the host's question: an answer given at once goes on in Next's loop.
    bool FAsking = false;
    // Each run's number: an answer of a run that was stopped is dropped.
    quint64 FRun = 0;
    int FSteps = 0;
    int FStepsDone = 0;
    std::vector<std::function<void()>> FWhenDone;
};
