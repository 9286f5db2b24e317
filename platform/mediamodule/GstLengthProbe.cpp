/*
 * Measures how long a media file plays, each question on its own detached thread that runs a
 * GStreamer pipeline of a file source, parsebin and one fakesink per parsed stream. The caller's
 * Measure waits in slices and runs its Wait callback between them, while the thread stores its
 * answer in the shared Question under a mutex. Cancel reaches a running pipeline through a message
 * posted on its bus. The length comes from a duration query, made when the duration changes and
 * when each stream delivers its first data. At end of stream, if that query still fails, it falls
 * back to the latest buffer end seen.
 */
#include "platform/mediamodule/GstLengthProbe.h"

#include "platform/files/RegularFile.h"
#include "platform/mediamodule/GstPipelinePlayback.h"
#include "platform/mediamodule/PipelineRunner.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <gst/gst.h>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A length that rounds to no millisecond is no length: some parsers answer such a value for
// streams whose header does not count their frames.
constexpr gint64 kShortestNs = GST_MSECOND / 2;

// Names of application messages on a question's bus: one posted by Cancel, the other by a sink's
// first buffer.
const char* const kCancelMessage = "tavelin-length-cancel";
const char* const kBufferMessage = "tavelin-length-buffer";

// Rounds to the nearest millisecond: 1,499,999 ns gives (1,499,999 + 500,000) / 1,000,000 = 1 ms,
// and kShortestNs (500,000 ns) is the least that gives 1 rather than 0.
qint64 RoundedMs(gint64 ns) {
    return (ns + GST_MSECOND / 2) / GST_MSECOND;
}

MediaLengthResult Failed(MediaLengthResult::OutcomeKind outcome, const QString& text) {
    MediaLengthResult result;
    result.Outcome = outcome;
    result.Text = text;
    return result;
}

MediaLengthResult CancelledResult() {
    return Failed(MediaLengthResult::moCancelled, QStringLiteral("The measurement was cancelled"));
}

MediaLengthResult Measured(gint64 ns) {
    MediaLengthResult result;
    result.Outcome = MediaLengthResult::moMeasured;
    result.LengthMs = RoundedMs(ns);
    return result;
}

// What the streaming threads of one question's pipeline share with the question's thread. It
// lives on that thread's stack, which the pipeline's streaming threads never outlive: they are
// joined when the pipeline goes to NULL.
struct Streams {
    GstElement* Pipeline = nullptr;
    std::atomic<gint64> LastEndNs{-1}; // the latest time any stream reached
};

// One stream's sink.
struct SinkWatch {
    Streams* Shared = nullptr;
    std::atomic<bool> Posted{false};
};

// Runs on a streaming thread for every buffer reaching a sink, so it touches only atomics and
// posts to the bus.
GstPadProbeReturn OnBuffer(GstPad*, GstPadProbeInfo* info, gpointer data) {
    auto* watch = static_cast<SinkWatch*>(data);
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (buffer && GST_BUFFER_PTS_IS_VALID(buffer)) {
        const gint64 end =
            gint64(GST_BUFFER_PTS(buffer)) +
            (GST_BUFFER_DURATION_IS_VALID(buffer) ? gint64(GST_BUFFER_DURATION(buffer)) : 0);
        // Raises LastEndNs only upward, for buffers from several streams at once: a buffer at PTS
        // 2 s lasting 20 ms offers 2.02 s, and a failed exchange reloads the latest value into
        // last, so the loop ends once another thread has stored a later end.
        gint64 last = watch->Shared->LastEndNs.load();
        while (end > last && !watch->Shared->LastEndNs.compare_exchange_weak(last, end)) {
        }
    }
    // The first data of a stream: its parser has read the headers, so the length is worth
    // asking for now.
    if (!watch->Posted.exchange(true)) {
        GstElement* pipeline = watch->Shared->Pipeline;
        gst_element_post_message(
            pipeline, gst_message_new_application(GST_OBJECT(pipeline),
                                                  gst_structure_new_empty(kBufferMessage)));
    }
    return GST_PAD_PROBE_OK;
}

// Each parsed stream ends in a sink that takes what it gets at once: no clock, no waiting for the
// other streams.
void OnPadAdded(GstElement*, GstPad* pad, gpointer data) {
    // Runs on the streaming thread when parsebin exposes a stream; the sink is added and brought
    // to the pipeline's state before the link so that data never reaches an element still in NULL.
    auto* streams = static_cast<Streams*>(data);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (!sink) return;
    g_object_set(sink, "sync", FALSE, "async", FALSE, "enable-last-sample", FALSE, nullptr);
    gst_bin_add(GST_BIN(streams->Pipeline), sink);
    GstPad* sinkPad = gst_element_get_static_pad(sink, "sink");
    // One watch per sink, freed by the probe's destroy notify, never by this code.
    auto* watch = new SinkWatch;
    watch->Shared = streams;
    gst_pad_add_probe(sinkPad, GST_PAD_PROBE_TYPE_BUFFER, &OnBuffer, watch,
                      [](gpointer d) { delete static_cast<SinkWatch*>(d); });
    gst_element_sync_state_with_parent(sink);
    gst_pad_link(pad, sinkPad);
    gst_object_unref(sinkPad);
}

QString ErrorText(GstMessage* message) {
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    const QString text = error ? QString::fromUtf8(error->message) : QString();
    g_clear_error(&error);
    return text;
}

QString ErrnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Refuses what is not a regular file before GStreamer opens it: opening a named pipe waits for a
// writer, and a device may never end.
std::optional<MediaLengthResult> CheckRegularFile(const QByteArray& path) {
    // O_NONBLOCK keeps this open from waiting for a writer when the path is a named pipe.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return Failed(MediaLengthResult::moNotFound, QStringLiteral("The file does not exist"));
        if (error == EACCES || error == EPERM)
            return Failed(MediaLengthResult::moUnreadable, ErrnoText(error));
        return Failed(MediaLengthResult::moNotMedia, ErrnoText(error));
    }
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    // errno is saved before close, which may overwrite it; it is used only when fstat failed.
    const int error = errno;
    ::close(fd);
    if (!known) return Failed(MediaLengthResult::moNotMedia, ErrnoText(error));
    if (!S_ISREG(info.st_mode) || IsOnPseudoFileSystem(info.st_dev, path))
        return Failed(MediaLengthResult::moNotRegular, QStringLiteral("It is not a regular file"));
    return std::nullopt;
}

} // namespace

// One measurement, shared by the asking probe and its thread, so that whichever lets go last frees
// it. Path and Deadline are set before the thread starts and are not changed afterwards.
struct GstLengthProbe::Question {
    QByteArray Path;
    Clock::time_point Deadline;

    std::mutex Mutex; // guards the fields below
    std::condition_variable Done;
    bool Finished = false;
    bool Cancelled = false;
    GstBus* Bus = nullptr; // the running pipeline's, while it runs
    MediaLengthResult Result;

    // Any thread.
    void Cancel() {
        std::lock_guard lock(Mutex);
        Cancelled = true;
        // Bus is set only between Attach and Detach, so a cancel outside that window only sets the
        // flag, and Attach then refuses to start.
        if (Bus)
            gst_bus_post(
                Bus, gst_message_new_application(nullptr, gst_structure_new_empty(kCancelMessage)));
    }

    bool WaitUntil(Clock::time_point until) {
        std::unique_lock lock(Mutex);
        return Done.wait_until(lock, until, [this] { return Finished; });
    }

    MediaLengthResult Answer() {
        std::lock_guard lock(Mutex);
        return Result;
    }

    // The question's own thread from here on.
    void Run() {
        pthread_setname_np(pthread_self(), "tavelin-length");
        MediaLengthResult result;
        if (const std::optional<MediaLengthResult> refused = CheckRegularFile(Path))
            result = *refused;
        else
            result = Parse();
        std::lock_guard lock(Mutex);
        // A length measured before the cancel took effect is still reported; any other outcome
        // becomes a cancellation.
        if (Cancelled && result.Outcome != MediaLengthResult::moMeasured)
            result = CancelledResult();
        Result = result;
        Finished = true;
        Done.notify_all();
    }

    // Taking the lock here orders this call against Cancel, so a cancel is either seen here or
    // posted on this bus.
    bool Attach(GstBus* bus) {
        std::lock_guard lock(Mutex);
        if (Cancelled) return false;
        Bus = bus;
        return true;
    }

    void Detach() {
        std::lock_guard lock(Mutex);
        Bus = nullptr;
    }

    MediaLengthResult Parse() {
        EnsureGStreamer();
        // ref_sink gives this code the pipeline's reference; the elements' floating references
        // pass to the bin on adding, and when that adding is skipped they are sunk and dropped at
        // once.
        GstElement* pipeline = GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr)));
        GstElement* source = gst_element_factory_make("filesrc", nullptr);
        GstElement* parser = gst_element_factory_make("parsebin", nullptr);
        if (!source || !parser) {
            if (source) gst_object_unref(gst_object_ref_sink(source));
            if (parser) gst_object_unref(gst_object_ref_sink(parser));
            gst_object_unref(pipeline);
            return Failed(MediaLengthResult::moNotMedia,
                          QStringLiteral("GStreamer's file source or parsers are missing"));
        }
        g_object_set(source, "location", Path.constData(), nullptr);
        gst_bin_add_many(GST_BIN(pipeline), source, parser, nullptr);
        gst_element_link(source, parser);
        // The sinks' probes point at this stack object, which stays valid because the state change
        // to NULL below joins every streaming thread before Parse returns.
        Streams streams;
        streams.Pipeline = pipeline;
        g_signal_connect(parser, "pad-added", G_CALLBACK(&OnPadAdded), &streams);

        GstBus* bus = gst_element_get_bus(pipeline);
        // Stands when Attach refuses because Cancel came first.
        MediaLengthResult result = CancelledResult();
        if (Attach(bus)) {
            result = Watch(pipeline, bus, streams);
            // Detached before the teardown, so Cancel never posts to a bus being released.
            Detach();
        }
        // Joins the streaming threads and closes the file.
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(bus);
        gst_object_unref(pipeline);
        return result;
    }

    MediaLengthResult Watch(GstElement* pipeline, GstBus* bus, Streams& streams) {
        const auto length = [pipeline]() -> std::optional<MediaLengthResult> {
            gint64 ns = -1;
            if (gst_element_query_duration(pipeline, GST_FORMAT_TIME, &ns) && ns >= kShortestNs)
                return Measured(ns);
            return std::nullopt;
        };
        const auto timedOut = [] {
            return Failed(MediaLengthResult::moTimedOut,
                          QStringLiteral("The file did not tell its length in time"));
        };
        // A failed start usually leaves an error message on the bus with GStreamer's own reason.
        if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
            QString text = QStringLiteral("The file cannot be read");
            if (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
                text = ErrorText(message);
                gst_message_unref(message);
            }
            return Failed(MediaLengthResult::moNotMedia, text);
        }
        const auto mask = GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_EOS |
                                         GST_MESSAGE_DURATION_CHANGED | GST_MESSAGE_APPLICATION);
        for (;;) {
            // The time left is recomputed on each pass, so the whole watch keeps one deadline
            // however many messages arrive.
            const auto left =
                std::chrono::duration_cast<std::chrono::nanoseconds>(Deadline - Clock::now());
            if (left.count() <= 0) return timedOut();
            GstMessage* message = gst_bus_timed_pop_filtered(bus, GstClockTime(left.count()), mask);
            if (!message) return timedOut();
            std::optional<MediaLengthResult> answer;
            switch (GST_MESSAGE_TYPE(message)) {
            case GST_MESSAGE_ERROR:
                answer = Failed(MediaLengthResult::moNotMedia, ErrorText(message));
                break;
            case GST_MESSAGE_EOS:
                answer = length();
                // Some streams end without a duration the query can answer; then the furthest
                // buffer end stands in, if it is at least kShortestNs.
                if (!answer) {
                    const gint64 last = streams.LastEndNs.load();
                    answer = last >= kShortestNs
                                 ? Measured(last)
                                 : Failed(MediaLengthResult::moNoLength,
                                          QStringLiteral("The file tells no length"));
                }
                break;
            case GST_MESSAGE_APPLICATION:
                if (gst_message_has_name(message, kCancelMessage))
                    answer = CancelledResult();
                else
                    answer = length();
                break;
            default: // the length changed, or became known
                answer = length();
                break;
            }
            gst_message_unref(message);
            if (answer) return *answer;
        }
    }
};

// FAlive is shared with every running Measure so that one still inside Wait can tell whether the
// probe was destroyed there.
GstLengthProbe::GstLengthProbe() : FAlive(std::make_shared<bool>(true)) {}

// Clearing FAlive first stops a Measure that is still inside Wait from touching FQuestions once it
// resumes.
GstLengthProbe::~GstLengthProbe() {
    *FAlive = false;
    Cancel();
    // Nothing of the probe holds a file once it is gone.
    for (const std::shared_ptr<Question>& question : FQuestions)
        question->WaitUntil(question->Deadline +
                            std::chrono::milliseconds(kPipelineCommandTimeoutMs));
}

void GstLengthProbe::SetTimeoutMs(int Value) {
    // Values of zero or less become 1 ms.
    FTimeoutMs = std::max(1, Value);
}

int GstLengthProbe::Pending() const {
    // Counts the Measure calls still waiting, nested ones included, since each removes its
    // question only on leaving.
    return int(FQuestions.size());
}

void GstLengthProbe::Cancel() {
    for (const std::shared_ptr<Question>& question : FQuestions)
        question->Cancel();
}

MediaLengthResult GstLengthProbe::Measure(const QString& FileName,
                                          const std::function<void()>& Wait) {
    if (FileName.isEmpty())
        return Failed(MediaLengthResult::moNotFound, QStringLiteral("The file does not exist"));
    auto question = std::make_shared<Question>();
    question->Path = QFile::encodeName(FileName);
    question->Deadline = Clock::now() + std::chrono::milliseconds(FTimeoutMs);
    try {
        // The thread holds its own reference, so a question abandoned on time-out lives on until
        // its pipeline is torn down.
        std::thread([question] { question->Run(); }).detach();
    } catch (const std::system_error& e) {
        return Failed(MediaLengthResult::moNotMedia, QString::fromLocal8Bit(e.what()));
    }
    FQuestions.push_back(question);

    // From here on the probe may go away inside Wait; it is touched only while it lives.
    const std::shared_ptr<bool> alive = FAlive;
    // Removes this question from the probe's list on every way out of Measure, returns and
    // exceptions alike. It holds references to alive and question, which are declared before it
    // and so destroyed after it.
    struct Forget {
        GstLengthProbe* Probe;
        const std::shared_ptr<bool>& Alive;
        const std::shared_ptr<Question>& Asked;
        ~Forget() {
            if (!*Alive) return;
            auto& list = Probe->FQuestions;
            list.erase(std::remove(list.begin(), list.end(), Asked), list.end());
        }
    } forget{this, alive, question};

    // The question's own time-out, then the teardown of its pipeline: the longest it can take
    // unless a file system stopped answering.
    const Clock::time_point giveUp =
        question->Deadline + std::chrono::milliseconds(kPipelineCommandTimeoutMs);
    try {
        for (;;) {
            // Wakes at least every kMeasureWaitSliceMs so that Wait can run, and never later than
            // giveUp.
            const Clock::time_point slice = std::min(
                giveUp,
                Clock::now() + std::chrono::milliseconds(MediaLengthProbe::kMeasureWaitSliceMs));
            if (question->WaitUntil(slice)) break;
            if (Clock::now() >= giveUp) {
                // The question is cancelled and left to its thread; the call returns without
                // waiting further.
                question->Cancel();
                return Failed(MediaLengthResult::moTimedOut,
                              QStringLiteral("The file did not answer in time"));
            }
            if (Wait) Wait();
        }
    } catch (...) {
        // An exception from Wait still cancels the question and waits until giveUp at most, so its
        // file is closed before the exception goes on.
        question->Cancel();
        question->WaitUntil(giveUp);
        throw;
    }
    return question->Answer();
}
