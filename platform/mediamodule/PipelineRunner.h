#pragma once
// One GStreamer pipeline of ours, from creation to teardown; used by the file playback and the
// CD audio engine, on the GUI thread.
//
// A sound server that dies or hangs can leave the sound output's streaming thread waiting, and a
// state change, seek or query made meanwhile can wait with it. The GUI thread must never wait
// without end, so every call that may wait on the streaming threads runs on a worker thread of
// the pipeline's own while the caller waits a bounded time. A call that does not end in time is
// left to end by itself, and the pipeline counts as stuck from then on: later calls fail at once,
// and the teardown no longer waits for it (the worker finishes it, if ever, and releases it).
//
// Every bus message goes to the bus handler on the thread that posts it, and is released after
// it. The teardown brings the pipeline to NULL, which joins its streaming threads; after it no
// handler runs any more.

#include "platform/BuildConfig.h"

#include <QElapsedTimer>
#include <functional>
#include <gst/gst.h>
#include <memory>
#include <optional>

class PipelineRunner {
public:
    // Takes the reference to Pipeline (a floating one is sunk).
    explicit PipelineRunner(GstElement* Pipeline);
    ~PipelineRunner();
    PipelineRunner(const PipelineRunner&) = delete;
    PipelineRunner& operator=(const PipelineRunner&) = delete;

    GstElement* Pipeline() const { return FPipeline; }
    // A call did not end in its time, or a state change has been under way for
    // kPipelineCommandTimeoutMs.
    bool Stuck() const;
    // A state change started by SetState is still under way (the sound server may be halted);
    // calls made meanwhile wait for it only briefly (kLaggingWaitMs) and fail without counting
    // as stuck.
    bool Lagging() const;

    // Handler sees each message of the pipeline's bus, on the posting thread, until Teardown.
    void SetBusHandler(std::function<void(GstMessage*)> Handler);

    // Runs Call on the worker and waits at most TimeoutMs for it; false when it did not end by
    // then or the pipeline is stuck. Call must own what it uses: it may outlive the wait.
    bool Run(std::function<void(GstElement*)> Call, int TimeoutMs);
    template <typename R> std::optional<R> Ask(std::function<R(GstElement*)> Call, int TimeoutMs) {
        auto result = std::make_shared<R>();
        if (!Run([call = std::move(Call), result](GstElement* e) { *result = call(e); }, TimeoutMs))
            return std::nullopt;
        return *result;
    }

    // Runs Call as SetState runs a state change: the caller waits at most kGuiWaitMs, a call still
    // under way then goes on by itself; true when it is under way or answered true.
    bool Start(std::function<bool(GstElement*)> Call);
    // Sets State and waits until the change completes, at most TimeoutMs (ASYNC after that).
    GstStateChangeReturn ChangeState(GstState State, int TimeoutMs);
    // Starts a change to State without waiting for an asynchronous one to complete. The caller
    // waits at most kGuiWaitMs: a change that has not returned by then goes on by itself
    // (Lagging) and the answer is true. The second parameter is not used any more.
    bool SetState(GstState State, int TimeoutMs = 0);
    // Waits at most TimeoutMs for a pending state change.
    GstStateChangeReturn WaitForState(int TimeoutMs);
    std::optional<gint64> PositionNs(int TimeoutMs);
    std::optional<gint64> DurationNs(int TimeoutMs);

    // NULL state and release. Waits at most TimeoutMs for the NULL state.
    void Teardown(int TimeoutMs);

    struct Worker;
    struct BusState;
    struct Done;

private:
    std::optional<gint64> QueryNs(bool position, int timeoutMs);
    // Runs Call on the worker, waiting at most WaitMs; 1 ended, 0 still under way (MayLag, or
    // behind a lagging call), -1 refused or stuck.
    int Dispatch(std::function<void(GstElement*)> Call, int WaitMs, bool MayLag);

    GstElement* FPipeline = nullptr;
    std::shared_ptr<Worker> FWorker;
    std::shared_ptr<BusState> FBus;
    mutable bool FStuck = false;
    std::shared_ptr<Done> FPending; // the last call that was left under way
    QElapsedTimer FPendingSince;    // since the first of a run of such calls
};

// How long a query may take before the pipeline counts as stuck: far above what a working
// pipeline ever needs, even on a loaded machine.
constexpr int kPipelineQueryTimeoutMs = 2000 * TAVELIN_TIMEOUT_SCALE;
// The same for state changes, seeks and the teardown.
constexpr int kPipelineCommandTimeoutMs = 5000 * TAVELIN_TIMEOUT_SCALE;
// How long the GUI thread waits for a play or pause to return before letting it go on by itself.
constexpr int kGuiWaitMs = 150;
// How long a call waits behind one that is under way.
constexpr int kLaggingWaitMs = 50;
