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

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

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
        // The owner calls SetNextFile (maybe with "") soon after each file starts to play.
        // GStreamer may ask for the next file before that, as it does for short files that it
        // reads whole at once; its request then waits for the answer (kNextFileWaitMs at most).
        bool ExpectNextFile = false;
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

    // The file to go on with when the loaded one ends, with no gap between them: GStreamer starts
    // on it shortly before the loaded one runs out, in the same sound stream. "" withdraws it;
    // once GStreamer has taken it up it cannot be withdrawn any more. When its first sound
    // reaches the output, it is the loaded file (FileName, DurationMs and PositionMs tell of it)
    // and OnNextStarted reports it instead of OnEndOfStream.
    void SetNextFile(const QString& FileName);
    std::function<void(const QString& FileName)> OnNextStarted;
    // With Options::ExpectNextFile GStreamer's request for the next file waits up to this long
    // for the owner's SetNextFile.
    // Long enough for a run of short files, each of which is asked for while the one before it
    // still plays.
    static constexpr int kNextFileWaitMs = 5000;

    // How long the pipeline lives on after the end of its stream when it is unloaded then: the
    // sound server still plays what it holds.
    static constexpr int kEndTailMs = 500;

    struct Shared;

private:
    void NextStarted(const QString& FileName);
    void WakeNextFileWait();
    bool Reload();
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
};

// Makes sure GStreamer is initialised; safe to call from anywhere, any number of times.
void EnsureGStreamer();
// True when GStreamer can make the element factory Name here.
bool GstElementAvailable(const char* Name);
