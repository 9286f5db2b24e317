#include "platform/mediamodule/GstPipelinePlayback.h"

#include "platform/app/GuiThread.h"
#include "platform/files/RegularFile.h"
#include "platform/mediamodule/AudioOutput.h"
#include "platform/mediamodule/PipelineRunner.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <deque>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace {

// playbin's flags: video, audio, software volume, deinterlacing. Subtitles, visualisations
// and progressive download stay off: a local file plays and nothing else is fetched.
constexpr guint kPlayFlags = 0x1 | 0x2 | 0x10 | 0x200;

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

// The General MIDI sound font the synthesizer plays MIDI files with: the small one, which loads in
// a few milliseconds. Without it the synthesizer looks for its own default, the large font, which
// takes seconds to load.
const QByteArray& MidiSoundFont() {
    static const QByteArray path = [] {
        for (const gchar* const* dir = g_get_system_data_dirs(); *dir; ++dir) {
            const QString candidate =
                QFile::decodeName(*dir) + QStringLiteral("/sounds/sf2/TimGM6mb.sf2");
            if (QFileInfo(candidate).isFile()) return QFile::encodeName(candidate);
        }
        return QByteArray();
    }();
    return path;
}

void OnElementAdded(GstBin*, GstBin*, GstElement* element, gpointer) {
    // The pipeline runs on the system clock (see Load), and a sound output by default keeps
    // adjusting its stream to that clock, measured against the sound server's own. After a pause
    // and a flushing seek on a busy server the adjustment can stall the stream for good: the
    // position stops short and the end of the stream never comes. Unadjusted, the sound plays at
    // the output's own pace, which strays from the system clock by a fraction of a second an hour
    // at most.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "slave-method"))
        gst_util_set_object_arg(G_OBJECT(element), "slave-method", "none");
    GstElementFactory* factory = gst_element_get_factory(element);
    if (!factory || g_strcmp0(gst_plugin_feature_get_name(factory), "fluiddec") != 0) return;
    if (!MidiSoundFont().isEmpty())
        g_object_set(element, "soundfont", MidiSoundFont().constData(), nullptr);
}

} // namespace

void EnsureGStreamer() {
    static std::once_flag once;
    std::call_once(once, [] {
        gst_init(nullptr, nullptr);
        // Streaming manifests (HLS, DASH, Smooth Streaming) and session descriptions make
        // GStreamer fetch or receive media over the network. A local file that holds one must
        // not do that, so these elements are never chosen to decode anything.
        GstRegistry* registry = gst_registry_get();
        for (const char* name : {"hlsdemux", "hlsdemux2", "dashdemux", "dashdemux2", "mssdemux",
                                 "mssdemux2", "sdpdemux", "rtspsrc", "rtmpsrc", "rtmp2src"}) {
            if (GstPluginFeature* feature = gst_registry_lookup_feature(registry, name)) {
                gst_plugin_feature_set_rank(feature, GST_RANK_NONE);
                gst_object_unref(feature);
            }
        }
    });
}

bool GstElementFactoryAvailable(const char* Name) {
    EnsureGStreamer();
    GstElementFactory* factory = gst_element_factory_find(Name);
    if (!factory) return false;
    gst_object_unref(factory);
    return true;
}

namespace {
// Runs a callback through a copy of it: the callback may unload or destroy the playback whose
// member it is (an owner that moves on to the next item), and the closure must outlive the call.
template <typename Handler, typename... Args> void Call(const Handler& handler, Args&&... args) {
    if (!handler) return;
    const Handler copy = handler;
    copy(std::forward<Args>(args)...);
}
} // namespace

// A file of the playback: the owner's key, its URI for playbin and its name.
struct GstPipelinePlayback::QueuedEntry {
    quint64 Key = 0;
    QByteArray Uri;
    QString FileName;
};

// What the streaming threads of one loaded pipeline share with the GUI thread. It lives as long as
// any of them may still use it, which can be longer than the playback when a pipeline is stuck.
struct GstPipelinePlayback::Shared {
    std::shared_ptr<GuiCallGate> Gate;
    quint64 Generation = 0;
    GstPipelinePlayback* Owner = nullptr; // only touched by calls delivered through the gate
    GstElement* Pipeline = nullptr;       // not owned; valid while the bus handler runs
    GstElement* AudioSink = nullptr;      // the same

    using Entry = QueuedEntry;
    static constexpr quint64 kNoSlot = std::numeric_limits<quint64>::max();

    mutable std::mutex Mutex; // guards the fields below
    QImage Frame;
    std::optional<GstProblem> FirstError;
    bool Failed = false; // an error was reported while the file was loaded
    // The files of the slots GStreamer has taken up since the load, from FirstSlot (the loaded
    // file) on; those before the file now sounding are forgotten as it begins.
    std::map<quint64, Entry> Slots;
    quint64 FirstSlot = 0;
    quint64 NextSlot = 1;          // the slot of the next file taken up
    std::deque<Entry> Queue;       // what the owner wants in NextSlot and after
    quint64 Unwanted = kNoSlot;    // the files of this slot and later are not to be heard
    std::vector<guint> Groups;     // the stream group of each slot from FirstSlot, as first seen
    std::set<guint> SoundedGroups; // groups seen at the sound output
    bool Missed = false;           // playbin asked for the next file while none was queued
    std::atomic<bool> FramePosted{false};

    // Runs a callback of the owner on the GUI thread, unless the pipeline is gone by then.
    void Post(std::function<void(GstPipelinePlayback*)> report) const {
        GstPipelinePlayback* owner = Owner;
        Gate->Post(Generation, [owner, report = std::move(report)] { report(owner); });
    }

    // The slot of stream group Group; a group not seen before belongs to the next slot, since
    // GStreamer starts the files of a playback in the order it took them up. Under Mutex.
    quint64 SlotOfGroup(guint Group) {
        const auto seen = std::find(Groups.begin(), Groups.end(), Group);
        if (seen == Groups.end()) {
            Groups.push_back(Group);
            return FirstSlot + Groups.size() - 1;
        }
        return FirstSlot + quint64(seen - Groups.begin());
    }
    bool Sighted(quint64 Slot) const { return Slot - FirstSlot < Groups.size(); }

    // Reports the first error of the pipeline; those after it are its consequences (a sound
    // server that went away fails every call of the sink that follows).
    void Fail(const GstProblem& problem) {
        {
            std::lock_guard lock(Mutex);
            if (FirstError) return;
            FirstError = problem;
            Failed = true;
        }
        Post([problem](GstPipelinePlayback* owner) { Call(owner->OnError, problem); });
    }

    bool FromAudioSink(GstMessage* message) const {
        GstObject* source = GST_MESSAGE_SRC(message);
        return AudioSink && source &&
               (source == GST_OBJECT(AudioSink) ||
                gst_object_has_as_ancestor(source, GST_OBJECT(AudioSink)));
    }

    void OnBusMessage(GstMessage* message) {
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR: {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            GstProblem problem = ProblemFromError(error);
            g_clear_error(&error);
            problem.Output = FromAudioSink(message);
            Fail(problem);
            break;
        }
        case GST_MESSAGE_WARNING: {
            GError* error = nullptr;
            gst_message_parse_warning(message, &error, nullptr);
            GstProblem problem = ProblemFromError(error);
            g_clear_error(&error);
            if (FromAudioSink(message)) {
                // The sound output found no sound server and plays into nothing: a failure of
                // the output, not a file that plays with a flaw.
                problem.Output = true;
                Fail(problem);
                break;
            }
            Post([problem](GstPipelinePlayback* owner) { Call(owner->OnWarning, problem); });
            break;
        }
        case GST_MESSAGE_EOS:
            Post([](GstPipelinePlayback* owner) {
                owner->FEndedAt.start();
                Call(owner->OnEndOfStream);
            });
            break;
        case GST_MESSAGE_STREAM_START: {
            // Every output has begun a file. One with sound tells its moment from the sound
            // output (OnSinkData); this covers files without sound.
            guint group = 0;
            if (GST_MESSAGE_SRC(message) != GST_OBJECT(Pipeline) ||
                !gst_message_parse_group_id(message, &group))
                break;
            quint64 slot;
            {
                std::lock_guard lock(Mutex);
                slot = SlotOfGroup(group);
                if (slot == FirstSlot || slot >= Unwanted || SoundedGroups.count(group)) break;
            }
            Post([slot](GstPipelinePlayback* owner) {
                owner->SlotFlowing(slot);
                owner->ScheduleAdvance(slot, 0);
            });
            break;
        }
        case GST_MESSAGE_STATE_CHANGED: {
            if (GST_MESSAGE_SRC(message) != GST_OBJECT(Pipeline)) break;
            GstState oldState, newState, pending;
            gst_message_parse_state_changed(message, &oldState, &newState, &pending);
            if (pending != GST_STATE_VOID_PENDING) break;
            if (newState == GST_STATE_PLAYING || newState == GST_STATE_PAUSED) {
                const bool playing = newState == GST_STATE_PLAYING;
                Post([playing](GstPipelinePlayback* owner) {
                    Call(owner->OnStateReached, playing);
                });
            }
            break;
        }
        case GST_MESSAGE_ELEMENT: {
            // A redirect names another location to play; following it could leave the local
            // file system, so it ends playback as an error instead.
            const GstStructure* structure = gst_message_get_structure(message);
            if (structure && gst_structure_has_name(structure, "redirect")) {
                GstProblem problem;
                problem.Kind = GstProblem::gpRedirect;
                problem.Text = QStringLiteral("The file only refers to other media, which are "
                                              "not opened");
                Fail(problem);
            }
            break;
        }
        default:
            break;
        }
    }

    // playbin asks for the next file on a streaming thread, about a second before the data of
    // this one runs out; the file named now follows without a gap. What the owner queued is taken
    // as it stands: nothing here waits for the owner.
    static void OnAboutToFinish(GstElement* playbin, gpointer data) {
        Shared* self = static_cast<std::shared_ptr<Shared>*>(data)->get();
        QByteArray uri;
        {
            std::lock_guard lock(self->Mutex);
            if (self->Failed || self->NextSlot >= self->Unwanted) return;
            if (self->Queue.empty()) {
                // Asked before the owner named anything (a short file is read whole while it is
                // made ready): SetQueue asks playbin again.
                self->Missed = true;
                return;
            }
            Entry next = std::move(self->Queue.front());
            self->Queue.pop_front();
            // A file that went away since it was queued ends the stream here.
            if (!QFileInfo(next.FileName).isFile()) {
                self->Queue.clear();
                return;
            }
            uri = next.Uri;
            self->Slots[self->NextSlot++] = std::move(next);
        }
        // Not under Mutex: playbin's own lock is taken here, and its streaming threads take
        // Mutex in OnSinkData.
        g_object_set(playbin, "uri", uri.constData(), nullptr);
    }

    // What one output (sound or picture) has seen of the files passing into it. Touched only by
    // that output's streaming thread.
    struct SinkWatch {
        std::shared_ptr<Shared> Owner;
        GstElement* Sink = nullptr; // not owned; the output whose pad is watched
        bool Sound = false;
        guint Group = 0;         // the stream group whose data passes now
        bool Dropping = false;   // that group is not to be heard or seen
        bool EndSent = false;    // the output has been told the stream ended there
        bool SendingEnd = false; // our own end of stream is on its way through the pad
        GstClockTime LastEnd = GST_CLOCK_TIME_NONE; // the end of the last sound passed, stream time
        quint64 FirstSoundOf = kNoSlot;             // the slot whose first sound is still to pass
    };

    static void EndStream(GstPad* Pad, SinkWatch* Watch) {
        Watch->SendingEnd = true;
        gst_pad_send_event(Pad, gst_event_new_eos());
        Watch->SendingEnd = false;
        Watch->EndSent = true;
    }

    // Watches the data entering an output. A file that is not to be heard is dropped there, and
    // the output is told that the stream ends, so that the file before it is heard to its last
    // sample and the end of the stream is reported at that moment. A file that is wanted is
    // announced to the owner when its first sound will be heard: the file before it still has
    // as much to play as the output holds of it.
    static GstPadProbeReturn OnSinkData(GstPad* Pad, GstPadProbeInfo* Info, gpointer Data) {
        auto* watch = static_cast<SinkWatch*>(Data);
        Shared* self = watch->Owner.get();
        if (Info->type & (GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST)) {
            if (watch->Dropping) {
                // After a flushing seek the output is running again: it is told the end anew.
                if (!watch->EndSent) EndStream(Pad, watch);
                return GST_PAD_PROBE_DROP;
            }
            if (watch->FirstSoundOf != Shared::kNoSlot) {
                // The file's first sound is in the output, its segment with it.
                const quint64 slot = std::exchange(watch->FirstSoundOf, Shared::kNoSlot);
                self->Post([slot](GstPipelinePlayback* owner) { owner->SlotFlowing(slot); });
            }
            if (watch->Sound && (Info->type & GST_PAD_PROBE_TYPE_BUFFER)) {
                GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(Info);
                if (GST_BUFFER_PTS_IS_VALID(buffer))
                    watch->LastEnd =
                        GST_BUFFER_PTS(buffer) +
                        (GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : 0);
            }
            return GST_PAD_PROBE_OK;
        }
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(Info);
        switch (GST_EVENT_TYPE(event)) {
        case GST_EVENT_STREAM_START: {
            guint group = 0;
            if (!gst_event_parse_group_id(event, &group) || group == watch->Group) break;
            watch->Group = group;
            quint64 slot;
            bool unwanted;
            {
                std::lock_guard lock(self->Mutex);
                slot = self->SlotOfGroup(group);
                unwanted = slot >= self->Unwanted;
                if (watch->Sound) self->SoundedGroups.insert(group);
            }
            watch->Dropping = unwanted;
            if (unwanted) {
                EndStream(Pad, watch);
                return GST_PAD_PROBE_DROP;
            }
            if (watch->Sound && slot != self->FirstSlot) {
                gint64 position = -1;
                int delayMs = 0;
                if (GST_CLOCK_TIME_IS_VALID(watch->LastEnd) &&
                    gst_element_query_position(watch->Sink, GST_FORMAT_TIME, &position) &&
                    position >= 0 && GstClockTime(position) < watch->LastEnd)
                    delayMs = int((watch->LastEnd - GstClockTime(position)) / GST_MSECOND);
                self->Post([slot, delayMs](GstPipelinePlayback* owner) {
                    owner->ScheduleAdvance(slot, delayMs);
                });
                watch->FirstSoundOf = slot;
            }
            watch->LastEnd = GST_CLOCK_TIME_NONE;
            break;
        }
        case GST_EVENT_EOS:
            if (watch->SendingEnd) break;
            return watch->Dropping ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
        case GST_EVENT_FLUSH_STOP:
            if (watch->Dropping) watch->EndSent = false;
            break;
        default:
            if (watch->Dropping && GST_EVENT_IS_SERIALIZED(event)) return GST_PAD_PROBE_DROP;
            break;
        }
        return GST_PAD_PROBE_OK;
    }

    static void Watch(const std::shared_ptr<Shared>& Self, GstElement* Sink, bool Sound) {
        GstPad* pad = gst_element_get_static_pad(Sink, "sink");
        if (!pad) return;
        auto* watch = new SinkWatch;
        watch->Owner = Self;
        watch->Sink = Sink;
        watch->Sound = Sound;
        gst_pad_add_probe(
            pad,
            GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST |
                            GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
            &OnSinkData, watch, [](gpointer data) { delete static_cast<SinkWatch*>(data); });
        gst_object_unref(pad);
    }

    static GstFlowReturn OnSample(GstAppSink* sink, gpointer data, bool preroll) {
        Shared* self = static_cast<std::shared_ptr<Shared>*>(data)->get();
        GstSample* sample =
            preroll ? gst_app_sink_pull_preroll(sink) : gst_app_sink_pull_sample(sink);
        if (!sample) return GST_FLOW_OK;
        GstVideoInfo info;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) && buffer &&
            gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            QImage image(map.data, GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info),
                         GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), QImage::Format_RGB32);
            QImage copy = image.copy();
            gst_buffer_unmap(buffer, &map);
            std::lock_guard lock(self->Mutex);
            self->Frame = std::move(copy);
        }
        gst_sample_unref(sample);
        if (!self->FramePosted.exchange(true)) {
            self->Post([self](GstPipelinePlayback* owner) {
                self->FramePosted = false;
                Call(owner->OnFrame);
            });
        }
        return GST_FLOW_OK;
    }
};

GstPipelinePlayback::GstPipelinePlayback(Options options, QObject* parent)
    : GstPlayback(parent), FOptions(options), FGate(std::make_shared<GuiCallGate>(this)) {
    EnsureGStreamer();
}

GstPipelinePlayback::~GstPipelinePlayback() {
    Unload();
    FGate->Close();
}

bool GstPipelinePlayback::IsLoaded() const {
    return FRunner != nullptr || FReloadPending;
}

bool GstPipelinePlayback::Stuck() const {
    return FRunner && FRunner->Stuck();
}

bool GstPipelinePlayback::Lagging() const {
    return FRunner && FRunner->Lagging();
}

void GstPipelinePlayback::Unload() {
    FGate->NextGeneration();
    if (FRunner && FEndedAt.isValid() && FEndedAt.elapsed() < kEndTailMs && !FRunner->Stuck()) {
        // The end of the stream reaches the program before the sound server has played the last
        // of it: the pipeline goes to NULL once that has been heard, not now.
        std::shared_ptr<PipelineRunner> runner(std::move(FRunner));
        QTimer::singleShot(int(kEndTailMs - FEndedAt.elapsed()), qApp, [runner] {});
    }
    FEndedAt.invalidate();
    FRunner.reset(); // to NULL, which joins the streaming threads
    FShared.reset();
    FFileName.clear();
    FHasVideo = false;
    FRate = 1.0;
    FLastPositionMs = 0;
    FDurationMs = -1;
    FStuckReported = false;
    FReloadPending = false;
    FSlot = 0;
    FDue = 0;
    FFlowing = 0;
    FEndsAt = QDeadlineTimer(QDeadlineTimer::Forever);
    FQueue.clear();
    FStarted = false;
    FWantPlaying = false;
}

bool GstPipelinePlayback::Load(const QString& FileName, int TimeoutMs, GstProblem* Problem) {
    Unload();
    auto fail = [&](GstProblem::ProblemKind kind, const QString& text) {
        if (Problem) {
            Problem->Kind = kind;
            Problem->Code = 0;
            Problem->Text = text;
            Problem->Output = false;
        }
        Unload();
        return false;
    };
    const QFileInfo info(FileName);
    if (FileName.isEmpty() || !info.exists() || !IsRegularFile(FileName))
        return fail(GstProblem::gpNotFound, QStringLiteral("The file does not exist"));
    if (!info.isReadable())
        return fail(GstProblem::gpResource, QStringLiteral("The file cannot be read"));
    // A halted sound server would hold the load for its whole time-out, and the window with it.
    if (SoundServerHung(kSoundServerAnswerMs)) {
        fail(GstProblem::gpResource, QStringLiteral("The sound server does not answer"));
        if (Problem) {
            Problem->Code = GST_RESOURCE_ERROR_OPEN_WRITE;
            Problem->Output = true;
        }
        return false;
    }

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
    FRunner = std::make_unique<PipelineRunner>(playbin);
    g_object_set(playbin, "uri", uri, "flags", kPlayFlags, nullptr);
    g_free(uri);
    // The system clock drives playback and positions. The sound server's stream clock can
    // stand still for seconds after a pause on a busy server while the sound plays on, which
    // would freeze the position.
    if (GstClock* clock = gst_system_clock_obtain()) {
        gst_pipeline_use_clock(GST_PIPELINE(playbin), clock);
        gst_object_unref(clock);
    }
    g_signal_connect(playbin, "deep-element-added", G_CALLBACK(&OnElementAdded), nullptr);
    FEndedAt.invalidate();

    auto shared = std::make_shared<Shared>();
    shared->Gate = FGate;
    shared->Generation = FGate->Generation();
    shared->Owner = this;
    shared->Pipeline = playbin;
    shared->Slots[0] = Shared::Entry{0, QByteArray(), info.absoluteFilePath()};
    FShared = shared;

    if (GstElement* audio = MakeAudioOutput()) {
        shared->AudioSink = audio;
        g_object_set(playbin, "audio-sink", audio, nullptr);
        Shared::Watch(shared, audio, true);
    }
    if (FOptions.KeepPitch && GstElementFactoryAvailable("scaletempo")) {
        if (GstElement* tempo = gst_element_factory_make("scaletempo", nullptr))
            g_object_set(playbin, "audio-filter", tempo, nullptr);
    }
    if (FOptions.Video) {
        GstElement* bin = gst_parse_bin_from_description(
            "videoconvert ! videoscale ! video/x-raw,format=BGRx,pixel-aspect-ratio=1/1 ! "
            "appsink name=frames sync=true max-buffers=2 drop=true",
            TRUE, &error);
        g_clear_error(&error);
        if (bin) {
            GstElement* sink = gst_bin_get_by_name(GST_BIN(bin), "frames");
            GstAppSinkCallbacks callbacks{};
            callbacks.new_preroll = [](GstAppSink* s, gpointer d) {
                return Shared::OnSample(s, d, true);
            };
            callbacks.new_sample = [](GstAppSink* s, gpointer d) {
                return Shared::OnSample(s, d, false);
            };
            gst_app_sink_set_callbacks(
                GST_APP_SINK(sink), &callbacks, new std::shared_ptr<Shared>(shared),
                [](gpointer d) { delete static_cast<std::shared_ptr<Shared>*>(d); });
            gst_object_unref(sink);
            g_object_set(playbin, "video-sink", bin, nullptr);
            Shared::Watch(shared, bin, false);
        }
    } else if (GstElement* sink = gst_element_factory_make("fakesink", nullptr)) {
        g_object_set(sink, "sync", TRUE, nullptr);
        g_object_set(playbin, "video-sink", sink, nullptr);
        Shared::Watch(shared, sink, false);
    }
    g_signal_connect_data(
        playbin, "about-to-finish", G_CALLBACK(&Shared::OnAboutToFinish),
        new std::shared_ptr<Shared>(shared),
        [](gpointer d, GClosure*) { delete static_cast<std::shared_ptr<Shared>*>(d); },
        GConnectFlags(0));
    FRunner->SetBusHandler([shared](GstMessage* message) { shared->OnBusMessage(message); });

    FFileName = info.absoluteFilePath();
    FLoadTimeoutMs = TimeoutMs;
    // A streaming thread's error that came while the pipeline got ready fails the load with it.
    const auto failedWithStreamError = [&] {
        std::optional<GstProblem> error;
        {
            std::lock_guard lock(shared->Mutex);
            error = shared->FirstError;
        }
        if (!error) return false;
        if (Problem) *Problem = *error;
        Unload();
        return true;
    };
    const GstStateChangeReturn result = FRunner->ChangeState(GST_STATE_PAUSED, TimeoutMs);
    if (result != GST_STATE_CHANGE_SUCCESS) {
        const bool answered = !FRunner->Stuck();
        // Errors of the streaming threads may still be on their way while the state change
        // already failed; once the pipeline is down (its threads joined) every one has arrived.
        FRunner->Teardown(kPipelineCommandTimeoutMs);
        if (failedWithStreamError()) return false;
        if (result == GST_STATE_CHANGE_ASYNC || !answered)
            return fail(
                GstProblem::gpTimeOut,
                QStringLiteral("The file did not become ready within %1 ms").arg(TimeoutMs));
        return fail(GstProblem::gpOther, QStringLiteral("The file cannot be played"));
    }
    if (failedWithStreamError()) return false;
    FHasVideo = FRunner
                    ->Ask<bool>(
                        [](GstElement* pipeline) {
                            gint count = 0;
                            g_object_get(pipeline, "n-video", &count, nullptr);
                            return count > 0;
                        },
                        kPipelineQueryTimeoutMs)
                    .value_or(false);
    DurationMs();
    return true;
}

void GstPipelinePlayback::CheckAnswering() const {
    if (!FRunner || !FRunner->Stuck() || FStuckReported) return;
    FStuckReported = true;
    GstProblem problem;
    problem.Kind = GstProblem::gpTimeOut;
    problem.Text = QStringLiteral("The media stopped answering; the sound output may have failed");
    {
        std::lock_guard lock(FShared->Mutex);
        if (FShared->FirstError) return; // reported already
        FShared->FirstError = problem;
        FShared->Failed = true;
    }
    FShared->Post([problem](GstPipelinePlayback* owner) { Call(owner->OnError, problem); });
}

bool GstPipelinePlayback::Reload() {
    return ReloadAt(FLastPositionMs, -1, FRate, false);
}

bool GstPipelinePlayback::ReloadAt(qint64 StartMs, qint64 StopMs, double Rate, bool Resume) {
    const QString fileName = FFileName;
    const qint64 position = FLastPositionMs;
    const double rate = FRate;
    const int timeoutMs = FLoadTimeoutMs;
    // The file keeps its slot, and what the owner queued after it still follows it.
    const quint64 slot = FSlot;
    const MediaQueue queue = FQueue;
    const bool started = FStarted;
    GstProblem problem;
    if (!Load(fileName, timeoutMs, &problem)) {
        // The file stays open as far as the owner knows: the next command tries again.
        FFileName = fileName;
        FLoadTimeoutMs = timeoutMs;
        FLastPositionMs = position;
        FRate = rate;
        FSlot = slot;
        FQueue = queue;
        FStarted = started;
        FReloadPending = true;
        return false;
    }
    {
        std::lock_guard lock(FShared->Mutex);
        Shared::Entry entry = std::move(FShared->Slots[0]);
        FShared->Slots.clear();
        FShared->Slots[slot] = std::move(entry);
        FShared->FirstSlot = slot;
        FShared->NextSlot = slot + 1;
    }
    FSlot = slot;
    if (StartMs > 0 || StopMs >= 0 || Rate != 1.0) {
        Seek(StartMs, StopMs, Rate);
        WaitForState(kPipelineCommandTimeoutMs);
    }
    // Still paused at its place: playbin may be asked again for what follows.
    SetQueue(queue);
    FStarted = started;
    return !Resume || Play();
}

void GstPipelinePlayback::SetQueue(const MediaQueue& Files) {
    FQueue = Files;
    if (!FShared) return;
    // A file that cannot be named (gone, or no file) ends the queue: the end comes as usual.
    std::vector<Shared::Entry> wanted;
    for (const MediaQueueItem& file : Files) {
        const QFileInfo info(file.FileName);
        if (file.FileName.isEmpty() || !info.isFile()) break;
        gchar* uri =
            gst_filename_to_uri(QFile::encodeName(info.absoluteFilePath()).constData(), nullptr);
        if (!uri) break;
        wanted.push_back(Shared::Entry{file.Key, QByteArray(uri), info.absoluteFilePath()});
        g_free(uri);
    }
    if (!QueueFollowing(std::move(wanted))) return;
    // playbin asked while the file was made ready, before anything was queued. Nothing has been
    // heard yet: reading the file again from its place makes it ask again.
    Seek(FLastPositionMs, -1, FRate);
    WaitForState(kPipelineCommandTimeoutMs);
}

bool GstPipelinePlayback::QueueFollowing(std::vector<QueuedEntry> Wanted) {
    std::lock_guard lock(FShared->Mutex);
    Shared& shared = *FShared;
    // The files taken up already must be the ones wanted, in their order; from the first that is
    // not, nothing is heard.
    std::size_t taken = 0;
    quint64 slot = FSlot + 1;
    for (; slot < shared.NextSlot; ++slot, ++taken) {
        const auto entry = shared.Slots.find(slot);
        if (entry == shared.Slots.end() || taken >= Wanted.size() ||
            entry->second.Key != Wanted[taken].Key)
            break;
    }
    shared.Queue.clear();
    if (slot < shared.NextSlot) {
        shared.Unwanted = std::min(shared.Unwanted, slot);
        return false;
    }
    // A change of mind taken back before the file came to be heard.
    if (shared.Unwanted != Shared::kNoSlot && !shared.Sighted(shared.Unwanted))
        shared.Unwanted = Shared::kNoSlot;
    if (shared.Unwanted != Shared::kNoSlot) return false; // the stream ends where it is
    shared.Queue.assign(std::make_move_iterator(Wanted.begin() + std::ptrdiff_t(taken)),
                        std::make_move_iterator(Wanted.end()));
    if (shared.Queue.empty() || !shared.Missed || FStarted) return false;
    shared.Missed = false;
    return true;
}

bool GstPipelinePlayback::TakenAhead() const {
    if (!FShared) return false;
    std::lock_guard lock(FShared->Mutex);
    return FShared->NextSlot > FSlot + 1;
}

// A file is reported once the one before it has fallen silent and its own data has reached the
// output (on a slow machine it may come later than that), so that what the pipeline then says of
// the position is of the new file.
void GstPipelinePlayback::ScheduleAdvance(quint64 Slot, int DelayMs) {
    if (Slot <= FSlot) return;
    // Until then the file sounding is the one before: the pipeline's position is the next one's
    // already (still 0), so the end's moment tells the position instead.
    if (FSlot + 1 == Slot) FEndsAt = QDeadlineTimer(std::max(0, DelayMs));
    const quint64 generation = FGate->Generation();
    QTimer::singleShot(std::max(0, DelayMs), this, [this, Slot, generation] {
        if (FGate->Generation() != generation) return;
        FDue = std::max(FDue, Slot);
        if (FFlowing >= Slot) AdvanceTo(Slot);
    });
}

void GstPipelinePlayback::SlotFlowing(quint64 Slot) {
    FFlowing = std::max(FFlowing, Slot);
    if (FDue > FSlot) AdvanceTo(std::min(FDue, FFlowing));
}

void GstPipelinePlayback::AdvanceTo(quint64 Slot) {
    // Each file in between is reported too, in its order, should two have begun at once.
    const quint64 generation = FGate->Generation();
    while (FSlot < Slot && FShared && FGate->Generation() == generation) {
        Shared::Entry entry;
        {
            std::lock_guard lock(FShared->Mutex);
            const auto found = FShared->Slots.find(FSlot + 1);
            if (found == FShared->Slots.end()) return;
            entry = found->second;
            FShared->Slots.erase(FShared->Slots.begin(), found);
        }
        ++FSlot;
        FEndsAt = QDeadlineTimer(QDeadlineTimer::Forever);
        FFileName = entry.FileName;
        FLastPositionMs = 0;
        FDurationMs = -1;
        FEndedAt.invalidate();
        FHasVideo = FRunner && FRunner
                                   ->Ask<bool>(
                                       [](GstElement* pipeline) {
                                           gint count = 0;
                                           g_object_get(pipeline, "n-video", &count, nullptr);
                                           return count > 0;
                                       },
                                       kPipelineQueryTimeoutMs)
                                   .value_or(false);
        DurationMs();
        if (!FQueue.empty()) FQueue.erase(FQueue.begin());
        Call(OnAdvanced, entry.Key);
    }
}

// Answers whether the pipeline can take a command, loading the file afresh after a failure.
bool GstPipelinePlayback::Recovered() {
    if (!FRunner) return FReloadPending && Reload();
    bool failed = FRunner->Stuck();
    {
        std::lock_guard lock(FShared->Mutex);
        failed = failed || FShared->Failed;
    }
    return !failed || Reload();
}

bool GstPipelinePlayback::Play() {
    if (!Recovered()) return false;
    FStarted = true;
    FWantPlaying = true;
    const bool done = FRunner->SetState(GST_STATE_PLAYING);
    WatchLagging();
    return done;
}

bool GstPipelinePlayback::Pause() {
    if (!FRunner) return false;
    FWantPlaying = false;
    const bool done = FRunner->SetState(GST_STATE_PAUSED);
    WatchLagging();
    return done;
}

void GstPipelinePlayback::WatchLagging() {
    CheckAnswering();
    // A change still under way (a halted sound server) is looked at again once it would count
    // as stuck, so that its failure is reported even when nothing else asks the pipeline.
    if (FRunner && FRunner->Lagging())
        QTimer::singleShot(kPipelineCommandTimeoutMs + 100, this, [this] { CheckAnswering(); });
}

bool GstPipelinePlayback::Seek(qint64 StartMs, qint64 StopMs, double Rate) {
    if (!Recovered()) return false;
    // Once playbin has taken up the next file, a flushing seek would start that one at once:
    // the file is read afresh at the place instead, and what follows it queued again.
    if (TakenAhead()) return ReloadAt(StartMs, StopMs, Rate, FWantPlaying);
    const gint64 start = qMax<qint64>(0, StartMs) * GST_MSECOND;
    const gint64 stop = StopMs < 0 ? gint64(GST_CLOCK_TIME_NONE) : StopMs * GST_MSECOND;
    // A flushing seek waits for the streaming threads, which a halted sound server holds: it is
    // left under way like a state change rather than held for.
    const bool done = FRunner->Start([start, stop, Rate](GstElement* pipeline) {
        return gst_element_seek(pipeline, Rate, GST_FORMAT_TIME,
                                GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                GST_SEEK_TYPE_SET, start, GST_SEEK_TYPE_SET, stop) != FALSE;
    });
    if (done) {
        FLastPositionMs = qMax<qint64>(0, StartMs);
        FRate = Rate;
    }
    CheckAnswering();
    return done;
}

bool GstPipelinePlayback::WaitForState(int TimeoutMs) {
    if (!FRunner) return false;
    const bool done = FRunner->WaitForState(TimeoutMs) == GST_STATE_CHANGE_SUCCESS;
    CheckAnswering();
    return done;
}

qint64 GstPipelinePlayback::PositionMs() const {
    if (!FRunner) return -1;
    if (!FEndsAt.isForever() && FDurationMs > 0)
        return std::max<qint64>(0, FDurationMs - FEndsAt.remainingTime());
    if (FRunner->Stuck()) return FLastPositionMs;
    const std::optional<gint64> position = FRunner->PositionNs(kPipelineQueryTimeoutMs);
    CheckAnswering();
    if (!position) return FRunner->Stuck() || FRunner->Lagging() ? FLastPositionMs : -1;
    FLastPositionMs = *position / GST_MSECOND;
    return FLastPositionMs;
}

qint64 GstPipelinePlayback::DurationMs() const {
    if (!FRunner || FRunner->Stuck() || FDurationMs > 0) return FDurationMs;
    const std::optional<gint64> duration = FRunner->DurationNs(kPipelineQueryTimeoutMs);
    CheckAnswering();
    if (duration) FDurationMs = (*duration + GST_MSECOND / 2) / GST_MSECOND;
    return FDurationMs;
}

bool GstPipelinePlayback::HasVideo() const {
    return FHasVideo;
}

QSize GstPipelinePlayback::VideoSize() const {
    if (!FShared) return QSize();
    std::lock_guard lock(FShared->Mutex);
    return FShared->Frame.size();
}

QImage GstPipelinePlayback::LastFrame() const {
    if (!FShared) return QImage();
    std::lock_guard lock(FShared->Mutex);
    return FShared->Frame;
}
