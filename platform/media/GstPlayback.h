#pragma once
// One local media file played through GStreamer's playbin, shared by the MCI file device and the
// media player control. It loads (prerolls) a file with a time-out, plays, pauses, seeks with an
// optional stop position and rate, and answers position, duration and video size. Video frames
// are converted to images that a widget paints, so video shows on every Qt platform.
//
// Everything GStreamer reports (end of stream, errors, warnings, the pipeline reaching playing
// or paused, new frames) is handed to the callbacks below on the GUI thread; reports of a file
// that has since been unloaded are dropped. No call waits on GStreamer's threads without end
// (PipelineRunner.h). Only local files are ever opened: the path becomes
// a URI through GStreamer's own conversion, and redirects (as in reference movies and
// stream-redirect files) are refused, never followed.

#include "platform/media/MediaQueue.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

struct GstProblem {
    enum ProblemKind {
        gpNotFound,
        gpResource,
        gpStream,
        gpCore,
        gpLibrary,
        gpTimeOut,
        gpRedirect,
        gpOther
    };
    ProblemKind Kind = gpOther;
    int Code = 0; // GStreamer's code inside its error domain
    QString Text;
    bool Output = false; // reported by the sound output (the sound server failed), not the file
};

class GuiCallGate;
class PipelineRunner;

class GstPlayback : public QObject {
public:
    struct Options {
        bool Video = true;      // decode video into frames; off: video is decoded and dropped
        bool KeepPitch = false; // rates other than 1 keep the pitch (scaletempo) when available
    };

    explicit GstPlayback(Options options, QObject* parent = nullptr);
    ~GstPlayback() override;

    // Opens FileName and waits at most TimeoutMs for it to be ready to play (paused at its
    // start). On failure nothing stays loaded and Problem says why.
    bool Load(const QString& FileName, int TimeoutMs, GstProblem* Problem);
    // Tears the pipeline down and waits for GStreamer's threads to end.
    void Unload();
    bool IsLoaded() const;
    // True once a call waited in vain for the pipeline (see PipelineRunner.h); the next Play or
    // Seek loads the file afresh.
    bool Stuck() const;
    // A play, pause or seek is still under way (the sound server holds it); see PipelineRunner.h.
    bool Lagging() const;
    QString FileName() const { return FFileName; }

    // State changes complete asynchronously; OnStateReached tells when. After a failure of the
    // loaded file (an error report, or a pipeline that stopped answering) the next Play or Seek
    // loads the file afresh and goes on from where the failure stopped it: the sound server may
    // have been restarted meanwhile.
    bool Play();
    bool Pause();
    // Flushing, accurate seek to StartMs; StopMs -1 plays to the end. Rate 1 is normal speed.
    bool Seek(qint64 StartMs, qint64 StopMs, double Rate);
    // Waits at most TimeoutMs for a pending state change (such as the preroll after a seek).
    bool WaitForState(int TimeoutMs);

    // -1 when unknown. A pipeline that does not answer in time gives the last known position
    // (and its failure is reported through OnError).
    qint64 PositionMs() const;
    qint64 DurationMs() const; // -1 when unknown
    bool HasVideo() const;
    QSize VideoSize() const;
    QImage LastFrame() const;

    std::function<void()> OnEndOfStream;
    std::function<void(const GstProblem&)> OnError;
    std::function<void(const GstProblem&)> OnWarning;
    std::function<void(bool Playing)> OnStateReached; // the pipeline reached playing or paused
    std::function<void()> OnFrame;

    // Going on without a gap. Each file of a playback has a slot: the loaded file slot 0, and each
    // file GStreamer goes on with the next one. SetQueue names the files that should follow the
    // file now playing (the loaded one, or the last that OnAdvanced reported), in order; it
    // replaces what an earlier call named. GStreamer takes up each file, in the same sound stream,
    // from its streaming thread about a second before the file before it runs out (a short file
    // as soon as it starts): the queue is a value it reads then, never a question to this thread,
    // so the owner names what follows before it plays. A file taken up that a later queue no
    // longer names in its place is never heard: its sound is dropped and the stream ends where
    // the file before it ends (OnEndOfStream). A file that does not exist ends the queue.
    void SetQueue(const MediaQueue& Files);
    quint64 Slot() const { return FSlot; }
    // The queued file Key began to sound, the moment the one before it fell silent: it is the
    // loaded file now (FileName, DurationMs, PositionMs and HasVideo tell of it).
    std::function<void(quint64 Key)> OnAdvanced;

    // How long the pipeline lives on after the end of its stream when it is unloaded then: the
    // sound server still plays what it holds.
    static constexpr int kEndTailMs = 500;

    struct Shared;

private:
    void ScheduleAdvance(quint64 Slot, int DelayMs);
    void SlotFlowing(quint64 Slot);
    void AdvanceTo(quint64 Slot);
    // Hands the files wanted after the one sounding to the streaming threads; true when playbin
    // has to be asked again for the next file.
    struct QueuedEntry;
    bool QueueFollowing(std::vector<QueuedEntry> Wanted);
    // playbin has taken up a file after the one sounding (it may not sound yet).
    bool TakenAhead() const;
    bool Reload();
    // Loads the file afresh at StartMs (to StopMs, at Rate), in the same slot and with the same
    // queue; plays on when Resume.
    bool ReloadAt(qint64 StartMs, qint64 StopMs, double Rate, bool Resume);
    bool Recovered();
    void CheckAnswering() const;
    void WatchLagging();

    Options FOptions;
    QString FFileName;
    int FLoadTimeoutMs = 0;
    std::shared_ptr<GuiCallGate> FGate;
    std::unique_ptr<PipelineRunner> FRunner;
    std::shared_ptr<Shared> FShared; // of the loaded pipeline
    bool FHasVideo = false;
    double FRate = 1.0;
    mutable qint64 FLastPositionMs = 0;
    mutable qint64 FDurationMs = -1;
    mutable bool FStuckReported = false;
    bool FReloadPending = false; // a reload after a failure failed; the next command tries again
    QElapsedTimer FEndedAt;      // since the end of the stream; invalid before it
    quint64 FSlot = 0;           // the slot whose file sounds now
    quint64 FDue = 0;            // the last slot whose file should sound by now
    quint64 FFlowing = 0;        // the last slot whose data has reached the output
    MediaQueue FQueue;           // the last queue named, kept for a reload
    bool FStarted = false;       // played since the load
    bool FWantPlaying = false;   // the last of Play and Pause was Play
    QDeadlineTimer FEndsAt{QDeadlineTimer::Forever}; // when the file sounding ends, while the next one is on its way
};

// Makes sure GStreamer is initialised; safe to call from anywhere, any number of times.
void EnsureGStreamer();
// True when GStreamer can make the element factory Name here.
bool GstElementAvailable(const char* Name);
