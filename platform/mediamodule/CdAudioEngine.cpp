/*
 * Plays a span of an audio CD through a GStreamer pipeline: an appsrc fed by CdAudioReader on the
 * streaming thread, then audioconvert and audioresample, then the sound output. Play reads the
 * TOC, clamps the span to audio, reopens the reader when the disc changed and starts a pipeline
 * through Impl::Start. Stop, Seek and the door commands tear the pipeline down and keep a stopped
 * position in milliseconds. Bus reports and stuck-pipeline checks are posted through a GuiCallGate
 * whose generation advances with each pipeline, so reports of a torn-down pipeline are dropped,
 * and Finish turns an end or an error into one OnFinished report.
 */
#include "platform/mediamodule/CdAudioEngine.h"

#include "platform/app/Application.h"
#include "platform/app/GuiThread.h"
#include "platform/mediamodule/AudioOutput.h"
#include "platform/mediamodule/CdAudioReader.h"
#include "platform/mediamodule/PipelineRunner.h"

#include <QMutex>
#include <QObject>
#include <algorithm>
#include <atomic>

#include <gst/app/gstappsrc.h>
#include <gst/audio/audio.h>
#include <gst/gst.h>

namespace {

// Sectors per buffer handed to the sound pipeline: 200 ms, small enough for a quick stop.
constexpr int kFramesPerBuffer = 15;
// The first buffer of a play is shorter (40 ms): the sound output hands a buffer to the sound
// server whole, and a server that holds a new stream back until it has enough sound would keep
// a long first buffer, and the start of the sound, waiting.
constexpr int kFramesInFirstBuffer = 3;
// The pipeline holds at most this much decoded sound ahead of the speakers.
constexpr guint64 kMaxQueuedBytes = 4ULL * kFramesPerBuffer * CdToc::BytesPerFrame;

bool InitGStreamer(QString* error) {
    // GStreamer is initialised once per process; the outcome and its message stay in statics, so
    // later calls answer the same without retrying.
    static QString failure;
    static const bool ok = [] {
        GError* gerror = nullptr;
        const bool done = gst_init_check(nullptr, nullptr, &gerror);
        if (!done) {
            failure = QString::fromUtf8(gerror ? gerror->message : "GStreamer cannot start");
            g_clear_error(&gerror);
        }
        return done;
    }();
    if (!ok && error) *error = failure;
    return ok;
}

GstElement* MakeElement(const char* factory) {
    return gst_element_factory_make(factory, nullptr);
}

// What the streaming thread reads: the GUI thread touches it only while no pipeline runs. A
// pipeline that stopped answering keeps its own, so that it cannot disturb the next one.
struct StreamState {
    CdAudioReader Reader;
    // Frame numbers from the disc start: NextFrame advances with each pushed buffer, and EndFrame
    // is exclusive.
    int StartFrame = 0;
    int NextFrame = 0;
    int EndFrame = 0;
    // Set when a pipeline is left stuck; its NeedData then ends the stream instead of reading.
    std::atomic<bool> Abandoned{false};
    // The read error is written on the streaming thread and read on the GUI thread, hence the
    // mutex.
    QMutex ReadErrorMutex;
    QString ReadError;

    static void NeedData(GstAppSrc* source, guint, gpointer data) {
        // The callback data is a heap shared_ptr owned by the appsrc, so the state lives as long
        // as the appsrc can call.
        StreamState* self = static_cast<std::shared_ptr<StreamState>*>(data)->get();
        if (self->Abandoned || self->NextFrame >= self->EndFrame) {
            gst_app_src_end_of_stream(source);
            return;
        }
        // Start 100 and end 110 give a first buffer of 3 frames (100 to 103), then min(15, 7) = 7
        // frames.
        const int wanted =
            self->NextFrame == self->StartFrame ? kFramesInFirstBuffer : kFramesPerBuffer;
        const int frames = std::min(wanted, self->EndFrame - self->NextFrame);
        std::vector<int16_t> samples;
        QString error;
        // The failure text is kept for Finish and an element error goes to the bus; NextFrame does
        // not advance.
        if (!self->Reader.Read(frames, samples, &error)) {
            {
                QMutexLocker lock(&self->ReadErrorMutex);
                self->ReadError = error;
            }
            GST_ELEMENT_ERROR(source, RESOURCE, READ, ("%s", error.toUtf8().constData()),
                              (nullptr));
            return;
        }
        const gsize bytes = samples.size() * sizeof(int16_t);
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
        gst_buffer_fill(buffer, 0, samples.data(), bytes);
        const int offset = self->NextFrame - self->StartFrame;
        // Timestamps count from the play's start frame, so the pipeline's position is time since
        // StartFrame.
        GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(offset, GST_SECOND, CdToc::FramesPerSecond);
        GST_BUFFER_DURATION(buffer) =
            gst_util_uint64_scale(frames, GST_SECOND, CdToc::FramesPerSecond);
        self->NextFrame += frames;
        gst_app_src_push_buffer(source, buffer);
    }
};

} // namespace

struct CdAudioEngine::Impl {
    Impl() = default;
    ~Impl() { TearDown(); }

    QObject Context;            // lives on the GUI thread; the pipeline's reports reach it there
    GuiCallGate Gate{&Context}; // one generation per pipeline
    TFinishedHandler OnFinished;

    std::shared_ptr<StreamState> Stream = std::make_shared<StreamState>();
    CdAudioReader& Reader() { return Stream->Reader; }

    std::unique_ptr<PipelineRunner> Pipeline;
    // Milliseconds from the disc start, answered while nothing plays.
    int StoppedMs = 0;
    bool Playing = false;
    mutable gint64 LastPlayedNs = 0; // answered while the pipeline does not answer

    // Sound position of the running play in nanoseconds from its start frame (0 before the
    // first sample is heard).
    gint64 PlayedNs() const {
        if (!Pipeline) return 0;
        // Waits at most kPipelineQueryTimeoutMs and caps the answer at the span's length; without
        // an answer the last value stays.
        if (const std::optional<gint64> position = Pipeline->PositionNs(kPipelineQueryTimeoutMs)) {
            const gint64 limit = gst_util_uint64_scale(Stream->EndFrame - Stream->StartFrame,
                                                       GST_SECOND, CdToc::FramesPerSecond);
            LastPlayedNs = std::min(*position, limit);
        }
        return LastPlayedNs;
    }
    gint64 StartNs() const {
        return gst_util_uint64_scale(Stream->StartFrame, GST_SECOND, CdToc::FramesPerSecond);
    }
    int PositionMs() const {
        // The play's start is added, so playing and stopped positions are both counted from the
        // disc start.
        return Playing ? static_cast<int>((StartNs() + PlayedNs()) / GST_MSECOND) : StoppedMs;
    }
    int PositionFrame() const {
        return Playing ? Stream->StartFrame + static_cast<int>(gst_util_uint64_scale(
                                                  PlayedNs(), CdToc::FramesPerSecond, GST_SECOND))
                       : CdToc::MsToFrame(StoppedMs);
    }

    // Ends the running pipeline, if any: to NULL, which joins its streaming thread.
    void TearDown() {
        // Advanced first, so reports already posted for this pipeline fail Finish's generation
        // test.
        Gate.NextGeneration();
        if (Pipeline) {
            Pipeline->Teardown(kPipelineCommandTimeoutMs);
            // Its streaming thread may still call NeedData; marking the old state abandoned and
            // giving later plays a fresh state with an unopened reader keeps it away from them.
            if (Pipeline->Stuck()) {
                // Its thread may still wake up and read; it keeps the old reader to itself.
                Stream->Abandoned = true;
                Stream = std::make_shared<StreamState>();
            }
            Pipeline.reset();
        }
        Playing = false;
        LastPlayedNs = 0;
    }

    void StopAt(int ms) {
        TearDown();
        StoppedMs = ms;
    }

    // A pipeline whose position query did not answer in time ends as a failure of the sound.
    void CheckAnswering() {
        // Only a playing pipeline marked stuck by a timed-out query counts; Finish clears Playing,
        // so repeated posts report once.
        if (!Playing || !Pipeline || !Pipeline->Stuck()) return;
        const quint64 generation = Gate.Generation();
        Gate.Post(generation, [this, generation] {
            Finish(generation, false,
                   QStringLiteral("The sound output stopped answering; the sound server may "
                                  "have failed."));
        });
    }

    void OnBusMessage(quint64 generation, GstMessage* message) {
        const GstMessageType type = GST_MESSAGE_TYPE(message);
        // Only the end of stream and errors matter; each is posted with the pipeline's generation
        // to be handled on the GUI thread.
        if (type != GST_MESSAGE_EOS && type != GST_MESSAGE_ERROR) return;
        QString text;
        if (type == GST_MESSAGE_ERROR) {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            text = QString::fromUtf8(error ? error->message : "");
            g_clear_error(&error);
        }
        const bool ended = type == GST_MESSAGE_EOS;
        Gate.Post(generation, [this, generation, ended, text] { Finish(generation, ended, text); });
    }

    void Finish(quint64 generation, bool ended, QString text) {
        // Drops reports of an older pipeline or of a play already stopped.
        if (generation != Gate.Generation() || !Playing) return;
        TError error = TError::None;
        if (ended) {
            StopAt(CdToc::FramesToMs(Stream->EndFrame));
        } else {
            // StopAt may replace Stream, so the failed pipeline's state is held here; a stored
            // read error wins, giving ReadFailed with the reader's text, else SoundFailed with the
            // bus text.
            const std::shared_ptr<StreamState> stream = Stream;
            StopAt(PositionMs());
            QMutexLocker lock(&stream->ReadErrorMutex);
            error = stream->ReadError.isEmpty() ? TError::SoundFailed : TError::ReadFailed;
            if (!stream->ReadError.isEmpty()) text = stream->ReadError;
        }
        Report(error, text);
    }

    void Report(TError error, const QString& text) {
        if (OnFinished) {
            // Called through a copy, so a handler that replaces OnFinished does not destroy the
            // function it runs in.
            TFinishedHandler handler = OnFinished;
            handler(error, text);
        }
    }

    TError Start(int fromFrame, int endFrame, QString* text) {
        QString reason;
        if (!InitGStreamer(&reason)) {
            if (text) *text = reason;
            return TError::SoundFailed;
        }
        // A halted sound server would hold the start, and the window with it.
        if (SoundServerHung(kSoundServerAnswerMs)) {
            if (text) *text = QStringLiteral("The sound server does not answer.");
            return TError::SoundFailed;
        }
        {
            // A read error of an earlier play must not be taken for this one.
            QMutexLocker lock(&Stream->ReadErrorMutex);
            Stream->ReadError.clear();
        }
        GstElement* bin = gst_pipeline_new("tavelin-cd-audio");
        GstElement* source = MakeElement("appsrc");
        GstElement* convert = MakeElement("audioconvert");
        GstElement* resample = MakeElement("audioresample");
        GstElement* sink = MakeAudioOutput();
        if (!bin || !source || !convert || !resample || !sink) {
            // Elements not yet in a bin are floating; ref_sink followed by unref frees them.
            for (GstElement* element : {bin, source, convert, resample, sink})
                if (element) gst_object_unref(gst_object_ref_sink(element));
            if (text) *text = QStringLiteral("The GStreamer audio elements are missing.");
            return TError::SoundFailed;
        }
        auto pipeline = std::make_unique<PipelineRunner>(bin);
        gst_bin_add_many(GST_BIN(bin), source, convert, resample, sink, nullptr);
        if (!gst_element_link_many(source, convert, resample, sink, nullptr)) {
            if (text) *text = QStringLiteral("The sound pipeline cannot be built.");
            return TError::SoundFailed;
        }
        GstAudioInfo info;
        // 16-bit signed stereo at 44100 Hz; time format makes the timestamps nanoseconds, and
        // max-bytes limits the queue to four full buffers.
        gst_audio_info_set_format(&info, GST_AUDIO_FORMAT_S16, 44100, 2, nullptr);
        GstCaps* caps = gst_audio_info_to_caps(&info);
        g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, "max-bytes", kMaxQueuedBytes,
                     nullptr);
        gst_caps_unref(caps);
        GstAppSrcCallbacks callbacks{};
        callbacks.need_data = &StreamState::NeedData;
        gst_app_src_set_callbacks(
            GST_APP_SRC(source), &callbacks, new std::shared_ptr<StreamState>(Stream),
            [](gpointer data) { delete static_cast<std::shared_ptr<StreamState>*>(data); });

        // The generation is taken before the bus handler exists, so every message of this pipeline
        // carries it.
        const quint64 generation = Gate.NextGeneration();
        pipeline->SetBusHandler(
            [this, generation](GstMessage* message) { OnBusMessage(generation, message); });

        // The span is set before the state change, because the streaming thread starts asking for
        // data once the pipeline runs.
        Stream->StartFrame = fromFrame;
        Stream->NextFrame = fromFrame;
        Stream->EndFrame = endFrame;
        Reader().Seek(fromFrame);
        Pipeline = std::move(pipeline);
        // Set before the state change so that a failed start is torn down like a running play.
        Playing = true;
        if (!Pipeline->SetState(GST_STATE_PLAYING, kPipelineCommandTimeoutMs)) {
            if (text) *text = QStringLiteral("The sound server cannot play.");
            return TError::SoundFailed;
        }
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
    return QString();
}

CdAudioEngine::TError CdAudioEngine::Play(int fromMs, int toMs, QString* text) {
    auto fail = [text](TError error, const QString& reason = QString()) {
        if (text) *text = reason.isEmpty() ? ErrorText(error) : reason;
        return error;
    };
    // Taken before the teardown, so a failing Play leaves the stopped position where the previous
    // play was.
    const int keptMs = FImpl->PositionMs();
    FImpl->TearDown();
    FImpl->StoppedMs = keptMs;

    const std::optional<CdToc> toc = FDrive.ReadToc();
    if (!toc) return fail(TError::NoMedium);
    // A negative start becomes 0, and any start before the first track moves to its first frame.
    const int fromFrame = std::max(CdToc::MsToFrame(std::max(fromMs, 0)), toc->FirstFrame());
    if (fromFrame > toc->LeadOutFrame) return fail(TError::OutOfRange);
    int endFrame =
        toMs < 0 ? toc->LeadOutFrame : std::min(CdToc::MsToFrame(toMs), toc->LeadOutFrame);
    // A start exactly at the lead-out skips the track checks and becomes an empty span below.
    if (fromFrame < toc->LeadOutFrame) {
        const CdTrackInfo* first = toc->Track(toc->TrackAtFrame(fromFrame));
        if (first && !first->Audio) return fail(TError::DataTrack);
        // Sound ends where a data track begins.
        for (const CdTrackInfo& track : toc->Tracks)
            if (!track.Audio && track.StartFrame > fromFrame)
                endFrame = std::min(endFrame, track.StartFrame);
    }
    // An empty span starts no pipeline: the position moves to the start, and a success report is
    // posted, which a newer generation or a play started meanwhile suppresses.
    if (fromFrame >= endFrame) {
        FImpl->StoppedMs = CdToc::FramesToMs(fromFrame);
        const quint64 generation = FImpl->Gate.NextGeneration();
        Impl* impl = FImpl.get();
        impl->Gate.Post(generation, [impl] {
            if (!impl->Playing) impl->Report(TError::None, QString());
        });
        return TError::None;
    }
    // The reader is reopened when closed or when the disc's TOC differs from the one it read.
    if (!FImpl->Reader().IsOpen() || FImpl->Reader().Toc() != toc) {
        QString reason;
        if (!FImpl->Reader().Open(FDrive.Source(), &reason))
            return fail(TError::ReadFailed, reason);
    }
    QString reason;
    const TError error = FImpl->Start(fromFrame, endFrame, &reason);
    if (error != TError::None) {
        // Removes the half-started pipeline and clears Playing before the failure is returned.
        FImpl->TearDown();
        return fail(error, reason);
    }
    return TError::None;
}

void CdAudioEngine::Stop() {
    // Stopping keeps the position the sound had reached.
    if (FImpl->Playing) FImpl->StopAt(FImpl->PositionMs());
}

void CdAudioEngine::Seek(int ms) {
    Stop();
    // Negative positions become 0; the value is not checked against the disc.
    FImpl->StoppedMs = std::max(ms, 0);
}

bool CdAudioEngine::OpenDoor(QString* error) {
    // Position 0 and a closed reader, so the next Play reads the new disc's TOC and reopens.
    FImpl->StopAt(0);
    FImpl->Reader().Close();
    return FDrive.OpenDoor(error);
}

bool CdAudioEngine::CloseDoor(QString* error) {
    FImpl->StopAt(0);
    FImpl->Reader().Close();
    return FDrive.CloseDoor(error);
}

bool CdAudioEngine::IsPlaying() const {
    return FImpl->Playing;
}

int CdAudioEngine::Position() const {
    const int position = FImpl->PositionMs();
    // Checked after the query, so a query that timed out schedules a failure report.
    FImpl->CheckAnswering();
    return position;
}

int CdAudioEngine::CurrentTrack() const {
    if (FImpl->Playing && FImpl->Reader().Toc()) {
        // Capped to the last frame of the span, so a play at its very end still names the track it
        // played.
        const int frame = std::min(FImpl->PositionFrame(), FImpl->Stream->EndFrame - 1);
        FImpl->CheckAnswering();
        return FImpl->Reader().Toc()->TrackAtFrame(frame);
    }
    const std::optional<CdToc> toc = FDrive.ReadToc();
    // -1 when no TOC can be read.
    return toc ? toc->TrackAtFrame(CdToc::MsToFrame(FImpl->StoppedMs)) : -1;
}
