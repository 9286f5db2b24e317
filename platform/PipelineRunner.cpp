#include "platform/PipelineRunner.h"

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

bool PipelineRunner::Run(std::function<void(GstElement*)> Call, int TimeoutMs) {
    if (FStuck || !FPipeline) return false;
    struct Done {
        std::mutex Mutex;
        std::condition_variable Signal;
        bool Finished = false;
    };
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
    std::unique_lock lock(done->Mutex);
    if (done->Signal.wait_for(lock, std::chrono::milliseconds(TimeoutMs),
                              [&] { return done->Finished; }))
        return true;
    FStuck = true;
    return false;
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

bool PipelineRunner::SetState(GstState State, int TimeoutMs) {
    return Ask<bool>(
               [State](GstElement* pipeline) {
                   return gst_element_set_state(pipeline, State) != GST_STATE_CHANGE_FAILURE;
               },
               TimeoutMs)
        .value_or(false);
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
    if (!FStuck) {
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
    FWorker->Stop(!FStuck);
    FWorker.reset();
    gst_object_unref(FPipeline);
    FPipeline = nullptr;
}
