#include "platform/mediamodule/PipelineRunner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <thread>

// The worker thread and its queue. The thread keeps the structure alive while it runs, so that a
// worker left stuck in a call can finish it after its runner is gone.
struct PipelineRunner::Worker {
    std::mutex Mutex;
    std::condition_variable Wake;
    std::deque<std::function<void()>> Tasks;
    bool Quit = false; // ends the thread once the queue is empty
    std::thread Thread;

    static std::shared_ptr<Worker> Start() {
        auto worker = std::make_shared<Worker>();
        worker->Thread = std::thread([worker] {
            pthread_setname_np(pthread_self(), "tavelin-gst");
            worker->Loop();
        });
        return worker;
    }

    void Loop() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(Mutex);
                Wake.wait(lock, [this] { return Quit || !Tasks.empty(); });
                if (Tasks.empty()) return;
                task = std::move(Tasks.front());
                Tasks.pop_front();
            }
            task();
        }
    }

    void Push(std::function<void()> task) {
        {
            std::lock_guard lock(Mutex);
            Tasks.push_back(std::move(task));
        }
        Wake.notify_one();
    }

    // Lets the thread end after the queued calls: joins it, or (Wait false) leaves it.
    void Stop(bool wait) {
        {
            std::lock_guard lock(Mutex);
            Quit = true;
        }
        Wake.notify_one();
        if (wait)
            Thread.join();
        else
            Thread.detach();
    }
};

// Shared with the bus, which may outlive the runner when the pipeline is stuck.
struct PipelineRunner::BusState {
    std::mutex Mutex; // held while the handler runs, so that Teardown waits for a running one
    std::function<void(GstMessage*)> Handler;

    static GstBusSyncReply OnMessage(GstBus*, GstMessage* message, gpointer data) {
        auto* state = static_cast<std::shared_ptr<BusState>*>(data)->get();
        {
            std::lock_guard lock(state->Mutex);
            if (state->Handler) state->Handler(message);
        }
        // A sync handler that drops a message owns it.
        gst_message_unref(message);
        return GST_BUS_DROP;
    }
};

PipelineRunner::PipelineRunner(GstElement* Pipeline)
    : FPipeline(GST_ELEMENT(gst_object_ref_sink(Pipeline))), FWorker(Worker::Start()),
      FBus(std::make_shared<BusState>()) {
    GstBus* bus = gst_element_get_bus(FPipeline);
    gst_bus_set_sync_handler(
        bus, &BusState::OnMessage, new std::shared_ptr<BusState>(FBus),
        [](gpointer data) { delete static_cast<std::shared_ptr<BusState>*>(data); });
    gst_object_unref(bus);
}

PipelineRunner::~PipelineRunner() {
    Teardown(kPipelineCommandTimeoutMs);
}

void PipelineRunner::SetBusHandler(std::function<void(GstMessage*)> Handler) {
    std::lock_guard lock(FBus->Mutex);
    FBus->Handler = std::move(Handler);
}

struct PipelineRunner::Done {
    std::mutex Mutex;
    std::condition_variable Signal;
    bool Finished = false;

    bool IsFinished() {
        std::lock_guard lock(Mutex);
        return Finished;
    }
};

bool PipelineRunner::Lagging() const {
    return FPending && !FPending->IsFinished();
}

bool PipelineRunner::Stuck() const {
    if (!FStuck && Lagging() && FPendingSince.elapsed() > kPipelineCommandTimeoutMs) FStuck = true;
    return FStuck;
}

bool PipelineRunner::Run(std::function<void(GstElement*)> Call, int TimeoutMs) {
    return Dispatch(std::move(Call), TimeoutMs, false) == 1;
}

int PipelineRunner::Dispatch(std::function<void(GstElement*)> Call, int WaitMs, bool MayLag) {
    if (Stuck() || !FPipeline) return -1;
    auto done = std::make_shared<Done>();
    auto* pipeline = GST_ELEMENT(gst_object_ref(FPipeline));
    FWorker->Push([call = std::move(Call), pipeline, done] {
        call(pipeline);
        gst_object_unref(pipeline);
        {
            std::lock_guard lock(done->Mutex);
            done->Finished = true;
        }
        done->Signal.notify_all();
    });
    // Behind a call that is still under way this one cannot start: it is waited for briefly,
    // and not counting against the pipeline.
    const bool behind = Lagging();
    const int waitMs = behind ? std::min(WaitMs, kLaggingWaitMs) : WaitMs;
    {
        std::unique_lock lock(done->Mutex);
        if (done->Signal.wait_for(lock, std::chrono::milliseconds(waitMs),
                                  [&] { return done->Finished; }))
            return 1;
    }
    if (MayLag || behind) {
        if (!behind) FPendingSince.start();
        FPending = done;
        return 0;
    }
    FStuck = true;
    return -1;
}

GstStateChangeReturn PipelineRunner::ChangeState(GstState State, int TimeoutMs) {
    const std::optional<GstStateChangeReturn> result = Ask<GstStateChangeReturn>(
        [State, TimeoutMs](GstElement* pipeline) {
            GstStateChangeReturn change = gst_element_set_state(pipeline, State);
            if (change == GST_STATE_CHANGE_ASYNC)
                change = gst_element_get_state(pipeline, nullptr, nullptr,
                                               GstClockTime(TimeoutMs) * GST_MSECOND);
            return change;
        },
        // The wait inside has its own bound; this one only catches a call that never returns.
        TimeoutMs + kPipelineCommandTimeoutMs);
    return result.value_or(GST_STATE_CHANGE_FAILURE);
}

bool PipelineRunner::Start(std::function<bool(GstElement*)> Call) {
    auto failed = std::make_shared<std::atomic<bool>>(false);
    const int outcome = Dispatch(
        [call = std::move(Call), failed](GstElement* pipeline) { *failed = !call(pipeline); },
        kGuiWaitMs, true);
    return outcome == 0 || (outcome == 1 && !*failed);
}

bool PipelineRunner::SetState(GstState State, int) {
    return Start([State](GstElement* pipeline) {
        return gst_element_set_state(pipeline, State) != GST_STATE_CHANGE_FAILURE;
    });
}

GstStateChangeReturn PipelineRunner::WaitForState(int TimeoutMs) {
    return Ask<GstStateChangeReturn>(
               [TimeoutMs](GstElement* pipeline) {
                   return gst_element_get_state(pipeline, nullptr, nullptr,
                                                GstClockTime(TimeoutMs) * GST_MSECOND);
               },
               TimeoutMs + kPipelineCommandTimeoutMs)
        .value_or(GST_STATE_CHANGE_FAILURE);
}

std::optional<gint64> PipelineRunner::QueryNs(bool position, int timeoutMs) {
    const std::optional<gint64> value = Ask<gint64>(
        [position](GstElement* pipeline) {
            gint64 ns = -1;
            const gboolean known = position
                                       ? gst_element_query_position(pipeline, GST_FORMAT_TIME, &ns)
                                       : gst_element_query_duration(pipeline, GST_FORMAT_TIME, &ns);
            return known ? ns : -1;
        },
        timeoutMs);
    if (!value || *value < 0) return std::nullopt;
    return value;
}

std::optional<gint64> PipelineRunner::PositionNs(int TimeoutMs) {
    return QueryNs(true, TimeoutMs);
}

std::optional<gint64> PipelineRunner::DurationNs(int TimeoutMs) {
    return QueryNs(false, TimeoutMs);
}

void PipelineRunner::Teardown(int TimeoutMs) {
    if (!FPipeline) return;
    const auto toNull = [](GstElement* pipeline) {
        gst_element_set_state(pipeline, GST_STATE_NULL);
    };
    // A call under way may be waiting on a halted sound server: the way down queues behind it
    // and the worker is left to finish it, as for a stuck one.
    const bool stuck = Stuck() || Lagging();
    if (!stuck) {
        Run(toNull, TimeoutMs);
    } else {
        // Behind the call it is stuck in: the pipeline goes when (if ever) that call returns.
        auto* pipeline = GST_ELEMENT(gst_object_ref(FPipeline));
        FWorker->Push([toNull, pipeline] {
            toNull(pipeline);
            gst_object_unref(pipeline);
        });
    }
    {
        std::lock_guard lock(FBus->Mutex);
        FBus->Handler = nullptr;
    }
    FWorker->Stop(!stuck && !FStuck);
    FWorker.reset();
    gst_object_unref(FPipeline);
    FPipeline = nullptr;
}
