/*
 * Plays one local file through a GStreamer playbin for a Qt object. Load builds the pipeline and
 * waits, up to a timeout, for it to reach PAUSED. Streaming threads (the bus sync handler, the
 * appsink callbacks and an audio pad probe) write into the shared Impl under its mutex and queue
 * callbacks to the owner. A generation counter discards those callbacks once Unload or another
 * Load has run. Frames are copied out as RGB32 images, and only the latest is kept. GStreamer is
 * initialised once per process, with network-facing demuxers and sources demoted.
 */
#include "platform/GstPlayback.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <atomic>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <mutex>
#include <optional>

namespace {

// playbin's flags: video, audio, software volume, deinterlacing. Subtitles, visualisations
// and progressive download stay off: a local file plays and nothing else is fetched.
constexpr guint kPlayFlags = 0x1 | 0x2 | 0x10 | 0x200;

// Lets unique_ptr drop the pipeline's reference. A null pointer is ignored.
struct GObjectDeleter {
    void operator()(gpointer object) const {
        if (object) gst_object_unref(object);
    }
};

// A null error gives Code 0, empty text and the default Kind. A domain not listed below also keeps
// the default Kind.
GstProblem ProblemFromError(GError* error) {
    GstProblem problem;
    problem.Code = error ? error->code : 0;
    problem.Text = error ? QString::fromUtf8(error->message) : QString();
    if (!error) return problem;
    if (error->domain == GST_RESOURCE_ERROR) {
        problem.Kind = error->code == GST_RESOURCE_ERROR_NOT_FOUND ? GstProblem::gpNotFound
                                                                   : GstProblem::gpResource;
    } else if (error->domain == GST_STREAM_ERROR) {
        problem.Kind = GstProblem::gpStream;
    } else if (error->domain == GST_CORE_ERROR) {
        problem.Kind = GstProblem::gpCore;
    } else if (error->domain == GST_LIBRARY_ERROR) {
        problem.Kind = GstProblem::gpLibrary;
    }
    return problem;
}

} // namespace

void EnsureGStreamer() {
    static std::once_flag once;
    // call_once makes initialisation and the rank changes happen once, even when threads race
    // here.
    std::call_once(once, [] {
        gst_init(nullptr, nullptr);
        // Streaming manifests (HLS, DASH, Smooth Streaming) and session descriptions make
        // GStreamer fetch or receive media over the network. A local file that holds one must
        // not do that, so these elements are never chosen to decode anything.
        GstRegistry* registry = gst_registry_get();
        for (const char* name : {"hlsdemux", "hlsdemux2", "dashdemux", "dashdemux2", "mssdemux",
                                 "mssdemux2", "sdpdemux", "rtspsrc", "rtmpsrc", "rtmp2src"}) {
            if (GstPluginFeature* feature = gst_registry_lookup_feature(registry, name)) {
                // With rank none, playbin's autoplugging never picks the element.
                gst_plugin_feature_set_rank(feature, GST_RANK_NONE);
                // The lookup returned a reference, which is released here.
                gst_object_unref(feature);
            }
        }
    });
}

bool GstElementAvailable(const char* Name) {
    EnsureGStreamer();
    // This only asks the registry for the factory; no element is created.
    GstElementFactory* factory = gst_element_factory_find(Name);
    if (!factory) return false;
    gst_object_unref(factory);
    return true;
}

// What the streaming threads share with the GUI thread. One per loaded pipeline, so that
// reports of an unloaded file can be told from those of the current one.
struct PipelineContext {
    // The object the callbacks are queued to.
    GstPlayback* Owner = nullptr;
    GstPlayback::Impl* Impl = nullptr;
    GstElement* Pipeline = nullptr; // not owned: the context dies with the pipeline
    // The value of Impl::Generation when the pipeline was loaded; a queued report runs only while
    // the two still agree.
    quint64 Generation = 0;
};

struct GstPlayback::Impl {
    std::unique_ptr<GstElement, GObjectDeleter> Pipeline;
    // Incremented by Unload on the GUI thread and read by queued reports.
    std::atomic<quint64> Generation{0};

    mutable std::mutex Mutex; // guards the fields below
    QImage Frame;
    // Only the first error is kept, so that Load reports the earliest cause.
    std::optional<GstProblem> FirstError;
    // A one-shot hook: OnAudioBuffer takes it out and runs it.
    std::function<void()> AudioHook;
    // True while a frame notice is queued, so at most one is pending at a time.
    std::atomic<bool> FramePosted{false};

    // Runs a callback of the owner on the GUI thread, unless the pipeline is gone by then.
    static void Post(PipelineContext* context, std::function<void(GstPlayback*)> report) {
        // These values are copied out because the queued call captures only values, not the
        // context. Qt drops the queued call if the owner is destroyed, and the owner owns impl.
        GstPlayback* owner = context->Owner;
        Impl* impl = context->Impl;
        const quint64 generation = context->Generation;
        QMetaObject::invokeMethod(
            owner,
            [owner, impl, generation, report = std::move(report)] {
                // For example, Load records generation 3 and Unload raises it to 4; a report
                // queued under 3 is then dropped.
                if (impl->Generation.load() == generation) report(owner);
            },
            Qt::QueuedConnection);
    }

    // Runs on whichever thread posts the message, usually a streaming thread. Returning
    // GST_BUS_DROP for every message keeps the bus queue empty.
    static GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer data) {
        auto* context = static_cast<PipelineContext*>(data);
        Impl* impl = context->Impl;
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR: {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            const GstProblem problem = ProblemFromError(error);
            g_clear_error(&error);
            {
                std::lock_guard lock(impl->Mutex);
                if (!impl->FirstError) impl->FirstError = problem;
            }
            Post(context, [problem](GstPlayback* owner) {
                if (owner->OnError) owner->OnError(problem);
            });
            break;
        }
        case GST_MESSAGE_WARNING: {
            GError* error = nullptr;
            gst_message_parse_warning(message, &error, nullptr);
            const GstProblem problem = ProblemFromError(error);
            g_clear_error(&error);
            Post(context, [problem](GstPlayback* owner) {
                if (owner->OnWarning) owner->OnWarning(problem);
            });
            break;
        }
        case GST_MESSAGE_EOS:
            Post(context, [](GstPlayback* owner) {
                if (owner->OnEndOfStream) owner->OnEndOfStream();
            });
            break;
        case GST_MESSAGE_STATE_CHANGED: {
            // State changes of child elements are ignored.
            if (GST_MESSAGE_SRC(message) != GST_OBJECT(context->Pipeline)) break;
            GstState oldState, newState, pending;
            gst_message_parse_state_changed(message, &oldState, &newState, &pending);
            // Intermediate steps are skipped. On the way NULL→READY→PAUSED, only the PAUSED
            // message with nothing pending is reported.
            if (pending != GST_STATE_VOID_PENDING) break;
            if (newState == GST_STATE_PLAYING || newState == GST_STATE_PAUSED) {
                const bool playing = newState == GST_STATE_PLAYING;
                Post(context, [playing](GstPlayback* owner) {
                    if (owner->OnStateReached) owner->OnStateReached(playing);
                });
            }
            break;
        }
        case GST_MESSAGE_ELEMENT: {
            // A redirect names another location to play; following it could leave the local
            // file system, so it ends playback as an error instead.
            const GstStructure* structure = gst_message_get_structure(message);
            // The redirect is stored as the first error, like a bus error, so a Load still waiting
            // fails with gpRedirect.
            if (structure && gst_structure_has_name(structure, "redirect")) {
                GstProblem problem;
                problem.Kind = GstProblem::gpRedirect;
                problem.Text = QStringLiteral("The file only refers to other media, which are "
                                              "not opened");
                {
                    std::lock_guard lock(impl->Mutex);
                    if (!impl->FirstError) impl->FirstError = problem;
                }
                Post(context, [problem](GstPlayback* owner) {
                    if (owner->OnError) owner->OnError(problem);
                });
            }
            break;
        }
        default:
            break;
        }
        return GST_BUS_DROP;
    }

    // Runs on a streaming thread, both for the preroll sample and for each later sample. The
    // pulled sample is owned here and unreffed below.
    static GstFlowReturn OnSample(GstAppSink* sink, gpointer data, bool preroll) {
        auto* context = static_cast<PipelineContext*>(data);
        Impl* impl = context->Impl;
        GstSample* sample =
            preroll ? gst_app_sink_pull_preroll(sink) : gst_app_sink_pull_sample(sink);
        if (!sample) return GST_FLOW_OK;
        GstVideoInfo info;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        // This needs parsable caps, a buffer and a readable mapping. When one is missing, Frame is
        // left as it was, but a frame notice is still queued.
        if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) && buffer &&
            gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            // Wraps the mapped memory without copying it. The caps ask for BGRx, whose byte order
            // is how RGB32 lies in memory on a little-endian machine. The stride of plane 0 covers
            // padded rows.
            QImage image(map.data, GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info),
                         GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), QImage::Format_RGB32);
            // A deep copy is taken before unmapping, since the wrapper points into buffer memory
            // that is released afterwards.
            QImage copy = image.copy();
            gst_buffer_unmap(buffer, &map);
            std::lock_guard lock(impl->Mutex);
            impl->Frame = std::move(copy);
        }
        gst_sample_unref(sample);
        // Later frames only replace Frame. The flag is cleared before OnFrame runs, so a frame
        // that arrives during the handler queues a new notice.
        if (!impl->FramePosted.exchange(true)) {
            Post(context, [impl](GstPlayback* owner) {
                impl->FramePosted = false;
                if (owner->OnFrame) owner->OnFrame();
            });
        }
        return GST_FLOW_OK;
    }

    // Runs on a streaming thread for each audio buffer. Swapping the hook out under the lock means
    // it runs at most once per arming, and outside the lock.
    static GstPadProbeReturn OnAudioBuffer(GstPad*, GstPadProbeInfo*, gpointer data) {
        auto* impl = static_cast<Impl*>(data);
        std::function<void()> hook;
        {
            std::lock_guard lock(impl->Mutex);
            hook.swap(impl->AudioHook);
        }
        if (hook) hook();
        return GST_PAD_PROBE_OK;
    }
};

GstPlayback::GstPlayback(Options options, QObject* parent)
    : QObject(parent), FOptions(options), FImpl(std::make_unique<Impl>()) {
    EnsureGStreamer();
}

GstPlayback::~GstPlayback() {
    // Unloading stops the streaming threads before Impl is freed.
    Unload();
}

bool GstPlayback::IsLoaded() const {
    return FImpl->Pipeline != nullptr;
}

void GstPlayback::Unload() {
    // The counter is raised before anything else, so reports of this pipeline that are already
    // queued are discarded.
    ++FImpl->Generation;
    if (FImpl->Pipeline) {
        // Going to NULL joins the streaming threads, so no callback runs after this.
        gst_element_set_state(FImpl->Pipeline.get(), GST_STATE_NULL);
        FImpl->Pipeline.reset();
    }
    std::lock_guard lock(FImpl->Mutex);
    FImpl->Frame = QImage();
    FImpl->FirstError.reset();
    FImpl->AudioHook = nullptr;
    FFileName.clear();
}

// Returns true only when PAUSED is reached within TimeoutMs with no error reported. Otherwise
// Problem, when given, is filled in and nothing stays loaded.
bool GstPlayback::Load(const QString& FileName, int TimeoutMs, GstProblem* Problem) {
    Unload();
    auto fail = [&](GstProblem::ProblemKind kind, const QString& text) {
        if (Problem) {
            Problem->Kind = kind;
            Problem->Code = 0;
            Problem->Text = text;
        }
        Unload();
        return false;
    };
    const QFileInfo info(FileName);
    // Empty names, missing paths and anything that is not a regular file are rejected before
    // GStreamer is involved.
    if (FileName.isEmpty() || !info.exists() || !info.isFile())
        return fail(GstProblem::gpNotFound, QStringLiteral("The file does not exist"));
    if (!info.isReadable())
        return fail(GstProblem::gpResource, QStringLiteral("The file cannot be read"));

    GError* error = nullptr;
    gchar* uri =
        gst_filename_to_uri(QFile::encodeName(info.absoluteFilePath()).constData(), &error);
    if (!uri) {
        const QString text = error ? QString::fromUtf8(error->message) : QString();
        g_clear_error(&error);
        return fail(GstProblem::gpResource, text);
    }

    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin) {
        g_free(uri);
        return fail(GstProblem::gpCore, QStringLiteral("GStreamer's playbin is missing"));
    }
    // ref_sink takes the element's floating reference, so the unique_ptr holds the one owned
    // reference.
    FImpl->Pipeline.reset(GST_ELEMENT(gst_object_ref_sink(playbin)));
    g_object_set(playbin, "uri", uri, "flags", kPlayFlags, nullptr);
    // The system clock drives playback and positions. The sound server's stream clock can
    // stand still for seconds after a pause on a busy server while the sound plays on, which
    // would freeze the position.
    if (GstClock* clock = gst_system_clock_obtain()) {
        gst_pipeline_use_clock(GST_PIPELINE(playbin), clock);
        gst_object_unref(clock);
    }
    // The URI is freed here because g_object_set copied the string.
    g_free(uri);

    auto* context = new PipelineContext{this, FImpl.get(), playbin, FImpl->Generation.load()};
    // A separate copy of the context for the appsink, since each destroy notify deletes its own.
    auto* contextForFrames = new PipelineContext(*context);

    // The audio output is made here so that its input can be watched for the first buffer.
    if (GstElement* audio = gst_element_factory_make("autoaudiosink", nullptr)) {
        if (GstPad* pad = gst_element_get_static_pad(audio, "sink")) {
            // The probe gets Impl rather than a context, and has no destroy notify; Impl outlives
            // the pipeline.
            gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &Impl::OnAudioBuffer, FImpl.get(),
                              nullptr);
            gst_object_unref(pad);
        }
        g_object_set(playbin, "audio-sink", audio, nullptr);
    }
    // The scaletempo filter is set only when the registry has it.
    if (FOptions.KeepPitch && GstElementAvailable("scaletempo")) {
        if (GstElement* tempo = gst_element_factory_make("scaletempo", nullptr))
            g_object_set(playbin, "audio-filter", tempo, nullptr);
    }
    if (FOptions.Video) {
        // The stream is converted to BGRx with square pixels. The appsink holds at most two
        // buffers, drops older ones and syncs to the clock. TRUE ghosts the unlinked pads so the
        // bin gets a sink pad.
        GstElement* bin = gst_parse_bin_from_description(
            "videoconvert ! videoscale ! video/x-raw,format=BGRx,pixel-aspect-ratio=1/1 ! "
            "appsink name=frames sync=true max-buffers=2 drop=true",
            TRUE, &error);
        // When the parse fails, no video sink is set here.
        g_clear_error(&error);
        if (bin) {
            GstElement* sink = gst_bin_get_by_name(GST_BIN(bin), "frames");
            GstAppSinkCallbacks callbacks{};
            callbacks.new_preroll = [](GstAppSink* s, gpointer d) {
                return Impl::OnSample(s, d, true);
            };
            callbacks.new_sample = [](GstAppSink* s, gpointer d) {
                return Impl::OnSample(s, d, false);
            };
            gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, contextForFrames,
                                       [](gpointer d) { delete static_cast<PipelineContext*>(d); });
            // The appsink now owns the context and frees it through its destroy notify, so the
            // delete below skips it.
            contextForFrames = nullptr;
            gst_object_unref(sink);
            g_object_set(playbin, "video-sink", bin, nullptr);
        }
    } else if (GstElement* sink = gst_element_factory_make("fakesink", nullptr)) {
        // sync makes the fakesink consume video at playback speed, against the clock.
        g_object_set(sink, "sync", TRUE, nullptr);
        g_object_set(playbin, "video-sink", sink, nullptr);
    }
    // Frees the frame context when no appsink took it.
    delete contextForFrames;

    GstBus* bus = gst_element_get_bus(playbin);
    gst_bus_set_sync_handler(bus, &Impl::OnBusMessage, context,
                             [](gpointer d) { delete static_cast<PipelineContext*>(d); });
    gst_object_unref(bus);

    FFileName = info.absoluteFilePath();
    // PAUSED prerolls: the first frame arrives through new_preroll and errors through the bus
    // handler. With TimeoutMs 5000, get_state waits at most 5,000,000,000 ns.
    GstStateChangeReturn result = gst_element_set_state(playbin, GST_STATE_PAUSED);
    if (result != GST_STATE_CHANGE_FAILURE)
        result =
            gst_element_get_state(playbin, nullptr, nullptr, GstClockTime(TimeoutMs) * GST_MSECOND);
    std::optional<GstProblem> firstError;
    {
        std::lock_guard lock(FImpl->Mutex);
        // FirstError is read under the lock because streaming threads write it.
        firstError = FImpl->FirstError;
    }
    // A stored error outranks the state result. ASYNC means the pipeline was still prerolling at
    // the deadline. Anything else without an error is reported as gpOther.
    if (result == GST_STATE_CHANGE_SUCCESS && !firstError) return true;
    if (firstError) {
        if (Problem) *Problem = *firstError;
        Unload();
        return false;
    }
    if (result == GST_STATE_CHANGE_ASYNC)
        return fail(GstProblem::gpTimeOut,
                    QStringLiteral("The file did not become ready within %1 ms").arg(TimeoutMs));
    return fail(GstProblem::gpOther, QStringLiteral("The file cannot be played"));
}

bool GstPlayback::Play() {
    // An ASYNC change counts as success; OnStateReached reports when the state is reached.
    return FImpl->Pipeline && gst_element_set_state(FImpl->Pipeline.get(), GST_STATE_PLAYING) !=
                                  GST_STATE_CHANGE_FAILURE;
}

bool GstPlayback::Pause() {
    return FImpl->Pipeline && gst_element_set_state(FImpl->Pipeline.get(), GST_STATE_PAUSED) !=
                                  GST_STATE_CHANGE_FAILURE;
}

bool GstPlayback::Seek(qint64 StartMs, qint64 StopMs, double Rate) {
    if (!FImpl->Pipeline) return false;
    // A negative start becomes 0, and a negative stop means "to the end". For example, StartMs
    // 1500 becomes 1,500,000,000 ns.
    const gint64 start = qMax<qint64>(0, StartMs) * GST_MSECOND;
    const gint64 stop = StopMs < 0 ? gint64(GST_CLOCK_TIME_NONE) : StopMs * GST_MSECOND;
    // FLUSH discards queued data. ACCURATE seeks to the exact position rather than the nearest
    // keyframe.
    return gst_element_seek(FImpl->Pipeline.get(), Rate, GST_FORMAT_TIME,
                            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            GST_SEEK_TYPE_SET, start, GST_SEEK_TYPE_SET, stop);
}

bool GstPlayback::WaitForState(int TimeoutMs) {
    if (!FImpl->Pipeline) return false;
    // True only when the pending state change completed within the timeout.
    return gst_element_get_state(FImpl->Pipeline.get(), nullptr, nullptr,
                                 GstClockTime(TimeoutMs) * GST_MSECOND) == GST_STATE_CHANGE_SUCCESS;
}

qint64 GstPlayback::PositionMs() const {
    gint64 position = 0;
    // -1 when nothing is loaded or the position is unknown.
    if (!FImpl->Pipeline ||
        !gst_element_query_position(FImpl->Pipeline.get(), GST_FORMAT_TIME, &position) ||
        position < 0)
        return -1;
    // Truncates: 1,999,999,999 ns gives 1999.
    return position / GST_MSECOND;
}

qint64 GstPlayback::DurationMs() const {
    gint64 duration = 0;
    if (!FImpl->Pipeline ||
        !gst_element_query_duration(FImpl->Pipeline.get(), GST_FORMAT_TIME, &duration) ||
        duration < 0)
        return -1;
    // Rounds to the nearest millisecond: (1,999,600,000 + 500,000) / 1,000,000 gives 2000.
    return (duration + GST_MSECOND / 2) / GST_MSECOND;
}

bool GstPlayback::HasVideo() const {
    if (!FImpl->Pipeline) return false;
    gint count = 0;
    // playbin's n-video property counts the video streams it found.
    g_object_get(FImpl->Pipeline.get(), "n-video", &count, nullptr);
    return count > 0;
}

QSize GstPlayback::VideoSize() const {
    std::lock_guard lock(FImpl->Mutex);
    // This has no size until the first frame has been copied.
    return FImpl->Frame.size();
}

QImage GstPlayback::LastFrame() const {
    std::lock_guard lock(FImpl->Mutex);
    // QImage is implicitly shared, so this returns without copying pixels.
    return FImpl->Frame;
}

void GstPlayback::ArmFirstAudioBufferHook(std::function<void()> Hook) {
    std::lock_guard lock(FImpl->Mutex);
    // Replaces any hook already armed. It runs once, on a streaming thread, at the next audio
    // buffer. Unload clears it.
    FImpl->AudioHook = std::move(Hook);
}
