/*
 * Plays a span of a CD's audio through a GStreamer pipeline: an appsrc, whose need-data callback
 * reads sectors with CdAudioReader on the streaming thread, feeds audioconvert, audioresample and
 * autoaudiosink. Play checks the span against the disc's table of contents, cuts it at the
 * lead-out and at the next data track, reopens the reader when the disc changed, and then Start
 * builds the pipeline. End of stream and errors are caught on the posting thread and queued to the
 * GUI-thread Context, where Finish stops the play and calls OnFinished. Generation grows with
 * every teardown and every new pipeline, so a message of an earlier pipeline is ignored. While
 * stopped, the position is StoppedMs.
 */
#include "platform/CdAudioEngine.h"

#include "platform/Application.h"
#include "platform/CdAudioReader.h"

#include <QMutex>
#include <QObject>
#include <algorithm>

#include <gst/app/gstappsrc.h>
#include <gst/audio/audio.h>
#include <gst/gst.h>

namespace {

// Sectors per buffer handed to the sound pipeline: 200 ms, small enough for a quick stop.
constexpr int kFramesPerBuffer = 15;
// The pipeline holds at most this much decoded sound ahead of the speakers.
constexpr guint64 kMaxQueuedBytes = 4ULL * kFramesPerBuffer * CdToc::BytesPerFrame;

// gst_init_check runs once per process, through a static local's initialiser; later calls get the
// same result and a copy of the saved failure text.
bool InitGStreamer(QString* error) {
    static QString failure;
    static const bool ok = [] {
        GError* gerror = nullptr;
        const bool done = gst_init_check(nullptr, nullptr, &gerror);
        if (!done) {
            // A failure without a GError still gets a text.
            failure = QString::fromUtf8(gerror ? gerror->message : "GStreamer cannot start");
            g_clear_error(&gerror);
        }
        return done;
    }();
    if (!ok && error) *error = failure;
    return ok;
}

struct PipelineCloser {
    void operator()(GstElement* pipeline) const noexcept {
        // The pipeline is brought down to NULL before its last reference is dropped.
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }
};
using PipelineHandle = std::unique_ptr<GstElement, PipelineCloser>;

GstElement* MakeElement(const char* factory) {
    // nullptr when the plugin providing the factory is missing.
    return gst_element_factory_make(factory, nullptr);
}

} // namespace

struct CdAudioEngine::Impl {
    Impl() = default;
    ~Impl() { TearDown(); }

    QObject Context; // lives on the GUI thread; bus messages reach it there
    TFinishedHandler OnFinished;

    // Touched by the streaming thread only while the pipeline runs, by the GUI thread otherwise.
    CdAudioReader Reader;
    // The next sector NeedData reads. EndFrame is one past the last sector of the span.
    int NextFrame = 0;
    int EndFrame = 0;
    // ReadError is written on the streaming thread and read by Finish on the GUI thread.
    QMutex ReadErrorMutex;
    QString ReadError;

    PipelineHandle Pipeline;
    // The disc frame that pipeline time zero stands for.
    int StartFrame = 0;
    // The position reported while nothing plays.
    int StoppedMs = 0;
    bool Playing = false;
    unsigned Generation = 0; // counts pipelines; messages of an earlier one are ignored

    // Sound position of the running play in nanoseconds from StartFrame (0 before the first
    // sample is heard).
    gint64 PlayedNs() const {
        gint64 position = 0;
        // A failed or negative query counts as nothing heard yet.
        if (!Pipeline || !gst_element_query_position(Pipeline.get(), GST_FORMAT_TIME, &position) ||
            position < 0)
            return 0;
        // Caps the position at the span's length, so it never runs past EndFrame.
        const gint64 limit =
            gst_util_uint64_scale(EndFrame - StartFrame, GST_SECOND, CdToc::FramesPerSecond);
        return std::min(position, limit);
    }
    gint64 StartNs() const {
        return gst_util_uint64_scale(StartFrame, GST_SECOND, CdToc::FramesPerSecond);
    }
    int PositionMs() const {
        // Disc time is the start plus what was played. Example: a play started at 10 s that has
        // sounded for 2 s gives 12000.
        return Playing ? static_cast<int>((StartNs() + PlayedNs()) / GST_MSECOND) : StoppedMs;
    }
    int PositionFrame() const {
        return Playing ? StartFrame + static_cast<int>(gst_util_uint64_scale(
                                          PlayedNs(), CdToc::FramesPerSecond, GST_SECOND))
                       : CdToc::MsToFrame(StoppedMs);
    }

    void TearDown() {
        // Resetting the handle stops and frees the pipeline. The Generation bump makes every
        // queued Finish or Report of it return unused.
        Pipeline.reset();
        Playing = false;
        ++Generation;
    }

    void StopAt(int ms) {
        TearDown();
        StoppedMs = ms;
    }

    // Runs on the streaming thread whenever appsrc wants more data.
    static void NeedData(GstAppSrc* source, guint, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (self->NextFrame >= self->EndFrame) {
            // The end of stream reaches the bus as EOS, and through it Finish.
            gst_app_src_end_of_stream(source);
            return;
        }
        // The last buffer may be shorter. Example: 7 sectors left gives a buffer of 7, not 15.
        const int frames = std::min(kFramesPerBuffer, self->EndFrame - self->NextFrame);
        std::vector<int16_t> samples;
        QString error;
        if (!self->Reader.Read(frames, samples, &error)) {
            {
                QMutexLocker lock(&self->ReadErrorMutex);
                // Saved so that Finish reports ReadFailed with the reader's reason instead of a
                // generic sound failure.
                self->ReadError = error;
            }
            GST_ELEMENT_ERROR(source, RESOURCE, READ, ("%s", error.toUtf8().constData()),
                              (nullptr));
            return;
        }
        const gsize bytes = samples.size() * sizeof(int16_t);
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
        gst_buffer_fill(buffer, 0, samples.data(), bytes);
        // Timestamps count from StartFrame, matching how PlayedNs and PositionMs turn pipeline
        // time back into disc time.
        const int offset = self->NextFrame - self->StartFrame;
        GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(offset, GST_SECOND, CdToc::FramesPerSecond);
        GST_BUFFER_DURATION(buffer) =
            gst_util_uint64_scale(frames, GST_SECOND, CdToc::FramesPerSecond);
        self->NextFrame += frames;
        // appsrc takes ownership of the buffer.
        gst_app_src_push_buffer(source, buffer);
    }

    // Ties the bus handler to the pipeline it was set on. The destroy notify frees it with the
    // handler.
    struct BusTarget {
        Impl* Self;
        unsigned Generation;
    };

    // Called on whichever thread posts; hands the end of the stream and errors to the GUI thread.
    static GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer data) {
        const auto* target = static_cast<BusTarget*>(data);
        const GstMessageType type = GST_MESSAGE_TYPE(message);
        // Every message is dropped here, so nothing piles up on the bus; only EOS and errors are
        // passed on.
        if (type != GST_MESSAGE_EOS && type != GST_MESSAGE_ERROR) return GST_BUS_DROP;
        QString text;
        if (type == GST_MESSAGE_ERROR) {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            text = QString::fromUtf8(error ? error->message : "");
            g_clear_error(&error);
        }
        Impl* self = target->Self;
        const unsigned generation = target->Generation;
        const bool ended = type == GST_MESSAGE_EOS;
        // Queued, so Finish runs on Context's thread after this callback has returned.
        QMetaObject::invokeMethod(
            &self->Context,
            [self, generation, ended, text] { self->Finish(generation, ended, text); },
            Qt::QueuedConnection);
        return GST_BUS_DROP;
    }

    void Finish(unsigned generation, bool ended, QString text) {
        // Ignores a stale pipeline's message, and one that arrives after Stop or another Finish.
        if (generation != Generation || !Playing) return;
        TError error = TError::None;
        if (ended) {
            // A normal end leaves the position at the end of the span.
            StopAt(CdToc::FramesToMs(EndFrame));
        } else {
            StopAt(PositionMs());
            QMutexLocker lock(&ReadErrorMutex);
            // An error raised by NeedData's read counts as a disc fault with the reader's text;
            // any other error is the sound output's.
            error = ReadError.isEmpty() ? TError::SoundFailed : TError::ReadFailed;
            if (!ReadError.isEmpty()) text = ReadError;
        }
        // A normal end is reported with TError::None.
        Report(error, text);
    }

    void Report(TError error, const QString& text) {
        if (OnFinished) {
            // The copy keeps the callable alive even if the handler replaces OnFinished.
            TFinishedHandler handler = OnFinished;
            GuardHandler([&] { handler(error, text); });
        }
    }

    // Needs Reader open. On failure, Play tears down and keeps the earlier position.
    TError Start(int fromFrame, int endFrame, QString* text) {
        QString reason;
        if (!InitGStreamer(&reason)) {
            if (text) *text = reason;
            return TError::SoundFailed;
        }
        {
            QMutexLocker lock(&ReadErrorMutex);
            // Clears a read error left over from an earlier pipeline.
            ReadError.clear();
        }
        PipelineHandle pipeline(gst_pipeline_new("tavelin-cd-audio"));
        GstElement* source = MakeElement("appsrc");
        GstElement* convert = MakeElement("audioconvert");
        GstElement* resample = MakeElement("audioresample");
        GstElement* sink = MakeElement("autoaudiosink");
        if (!pipeline || !source || !convert || !resample || !sink) {
            for (GstElement* element : {source, convert, resample, sink})
                if (element) gst_object_unref(gst_object_ref_sink(element));
            if (text) *text = QStringLiteral("The GStreamer audio elements are missing.");
            return TError::SoundFailed;
        }
        // The bin takes the elements' floating references, so after this the pipeline handle frees
        // them all on any early return.
        gst_bin_add_many(GST_BIN(pipeline.get()), source, convert, resample, sink, nullptr);
        if (!gst_element_link_many(source, convert, resample, sink, nullptr)) {
            if (text) *text = QStringLiteral("The sound pipeline cannot be built.");
            return TError::SoundFailed;
        }
        GstAudioInfo info;
        // Matches the reader's samples: signed 16-bit, 44100 Hz, two channels, in native byte
        // order.
        gst_audio_info_set_format(&info, GST_AUDIO_FORMAT_S16, 44100, 2, nullptr);
        GstCaps* caps = gst_audio_info_to_caps(&info);
        // TIME format makes the buffers' nanosecond timestamps count. max-bytes bounds what waits
        // ahead of the sink.
        g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, "max-bytes", kMaxQueuedBytes,
                     nullptr);
        gst_caps_unref(caps);
        GstAppSrcCallbacks callbacks{};
        callbacks.need_data = &Impl::NeedData;
        gst_app_src_set_callbacks(GST_APP_SRC(source), &callbacks, this, nullptr);

        // Bumped before the handler is set, so its BusTarget carries this pipeline's number.
        ++Generation;
        GstBus* bus = gst_element_get_bus(pipeline.get());
        gst_bus_set_sync_handler(bus, &Impl::OnBusMessage, new BusTarget{this, Generation},
                                 [](gpointer data) { delete static_cast<BusTarget*>(data); });
        gst_object_unref(bus);

        // The frames and the reader's position are set before PLAYING, because need-data may be
        // called as soon as the state change begins.
        StartFrame = fromFrame;
        NextFrame = fromFrame;
        EndFrame = endFrame;
        Reader.Seek(fromFrame);
        if (gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
            if (text) *text = QStringLiteral("The sound server cannot play.");
            return TError::SoundFailed;
        }
        // The engine owns the pipeline only once it plays. On earlier returns the local handle
        // frees it.
        Pipeline = std::move(pipeline);
        Playing = true;
        return TError::None;
    }
};

CdAudioEngine::CdAudioEngine(QString source)
    : FDrive(std::move(source)), FImpl(std::make_unique<Impl>()) {}

CdAudioEngine::~CdAudioEngine() = default;

void CdAudioEngine::SetOnFinished(TFinishedHandler handler) {
    FImpl->OnFinished = std::move(handler);
}

QString CdAudioEngine::ErrorText(TError error) {
    switch (error) {
    case TError::None:
        return QString();
    case TError::NoMedium:
        return QStringLiteral("There is no disc in the drive, or its door is open.");
    case TError::OutOfRange:
        return QStringLiteral("The position lies outside the disc.");
    case TError::DataTrack:
        return QStringLiteral("The position lies in a data track, which holds no sound.");
    case TError::ReadFailed:
        return QStringLiteral("The disc cannot be read.");
    case TError::SoundFailed:
        return QStringLiteral("The sound server cannot play.");
    }
    // Reached only by a value outside the enumeration.
    return QString();
}

CdAudioEngine::TError CdAudioEngine::Play(int fromMs, int toMs, QString* text) {
    auto fail = [text](TError error, const QString& reason = QString()) {
        if (text) *text = reason.isEmpty() ? ErrorText(error) : reason;
        return error;
    };
    // Taken before the teardown, so a failed Play leaves the position where it was.
    const int keptMs = FImpl->PositionMs();
    FImpl->TearDown();
    FImpl->StoppedMs = keptMs;

    // The table of contents is read again on every Play.
    const std::optional<CdToc> toc = FDrive.ReadToc();
    if (!toc) return fail(TError::NoMedium);
    // A negative start counts as 0, and a start before the first track moves to it.
    const int fromFrame = std::max(CdToc::MsToFrame(std::max(fromMs, 0)), toc->FirstFrame());
    // Starting exactly at the lead-out is allowed and yields an empty span.
    if (fromFrame > toc->LeadOutFrame) return fail(TError::OutOfRange);
    // A negative end means the end of the disc. Any other end is cut at the lead-out.
    int endFrame =
        toMs < 0 ? toc->LeadOutFrame : std::min(CdToc::MsToFrame(toMs), toc->LeadOutFrame);
    // At the lead-out there is no track to check.
    if (fromFrame < toc->LeadOutFrame) {
        const CdTrackInfo* first = toc->Track(toc->TrackAtFrame(fromFrame));
        if (first && !first->Audio) return fail(TError::DataTrack);
        // Sound ends where a data track begins.
        for (const CdTrackInfo& track : toc->Tracks)
            if (!track.Audio && track.StartFrame > fromFrame)
                endFrame = std::min(endFrame, track.StartFrame);
    }
    // An empty span plays nothing, but still reports a normal end after Play returns, as a real
    // play would. A later Play that bumps Generation, or a play that is still running, cancels the
    // report.
    if (fromFrame >= endFrame) {
        FImpl->StoppedMs = CdToc::FramesToMs(fromFrame);
        const unsigned generation = FImpl->Generation;
        Impl* impl = FImpl.get();
        QMetaObject::invokeMethod(
            &impl->Context,
            [impl, generation] {
                if (generation == impl->Generation && !impl->Playing)
                    impl->Report(TError::None, QString());
            },
            Qt::QueuedConnection);
        return TError::None;
    }
    // Reopens when the reader is closed or the disc's contents differ from the ones read when it
    // was opened.
    if (!FImpl->Reader.IsOpen() || FImpl->Reader.Toc() != toc) {
        QString reason;
        if (!FImpl->Reader.Open(FDrive.Source(), &reason)) return fail(TError::ReadFailed, reason);
    }
    QString reason;
    const TError error = FImpl->Start(fromFrame, endFrame, &reason);
    if (error != TError::None) {
        // Bumps Generation so nothing of the failed pipeline is reported. StoppedMs keeps the
        // earlier position.
        FImpl->TearDown();
        return fail(error, reason);
    }
    return TError::None;
}

void CdAudioEngine::Stop() {
    // Keeps the position where the sound stopped. Stopping while stopped changes nothing.
    if (FImpl->Playing) FImpl->StopAt(FImpl->PositionMs());
}

void CdAudioEngine::Seek(int ms) {
    Stop();
    // Stops any play and sets the position reported while stopped; a negative value counts as 0.
    FImpl->StoppedMs = std::max(ms, 0);
}

bool CdAudioEngine::OpenDoor(QString* error) {
    // Position 0 and a closed reader, so the next Play opens the disc again.
    FImpl->StopAt(0);
    FImpl->Reader.Close();
    return FDrive.OpenDoor(error);
}

bool CdAudioEngine::CloseDoor(QString* error) {
    FImpl->StopAt(0);
    FImpl->Reader.Close();
    return FDrive.CloseDoor(error);
}

bool CdAudioEngine::IsPlaying() const {
    return FImpl->Playing;
}

int CdAudioEngine::Position() const {
    return FImpl->PositionMs();
}

int CdAudioEngine::CurrentTrack() const {
    if (FImpl->Playing && FImpl->Reader.Toc()) {
        // EndFrame itself may be the lead-out or the next track, so the last frame played is
        // clamped to one before it.
        const int frame = std::min(FImpl->PositionFrame(), FImpl->EndFrame - 1);
        return FImpl->Reader.Toc()->TrackAtFrame(frame);
    }
    const std::optional<CdToc> toc = FDrive.ReadToc();
    // While stopped, the drive's table of contents is read afresh; -1 when there is none.
    return toc ? toc->TrackAtFrame(CdToc::MsToFrame(FImpl->StoppedMs)) : -1;
}
