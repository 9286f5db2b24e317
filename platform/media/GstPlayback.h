#pragma once
// One local media file played through GStreamer's playbin, shared by the MCI file device and the
// media player control. It loads (prerolls) a file with a time-out, plays, pauses, seeks with an
// optional stop position and rate, and answers position, duration and video size. Video frames
// are converted to images that a widget paints, so video shows on every Qt platform.
//
// Everything GStreamer reports (end of stream, errors, warnings, the pipeline reaching playing
// or paused, new frames) is handed to the callbacks below on the GUI thread; reports of a file
// that has since been unloaded are dropped. No call waits on GStreamer's threads without end.
// Only local files are ever opened: the path becomes
// a URI through GStreamer's own conversion, and redirects (as in reference movies and
// stream-redirect files) are refused, never followed.

#include "platform/media/MediaQueue.h"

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

// The engine behind this interface lives in the media module (MediaLibrary.h); Create loads it.
class GstPlayback : public QObject {
public:
    struct Options {
        bool Video = true;      // decode video into frames; off: video is decoded and dropped
        bool KeepPitch = false; // rates other than 1 keep the pitch (scaletempo) when available
    };

    // A playback of the media module, loaded (and GStreamer started) first if need be; nullptr
    // when the module cannot be loaded (MediaLibrary::LoadError says why).
    static std::unique_ptr<GstPlayback> Create(Options options, QObject* parent = nullptr);
    ~GstPlayback() override = default;

    // Opens FileName and waits at most TimeoutMs for it to be ready to play (paused at its
    // start). On failure nothing stays loaded and Problem says why.
    virtual bool Load(const QString& FileName, int TimeoutMs, GstProblem* Problem) = 0;
    // Tears the pipeline down and waits for GStreamer's threads to end.
    virtual void Unload() = 0;
    virtual bool IsLoaded() const = 0;
    // True once a call waited in vain for the pipeline (the media module's pipeline runner); the
    // next Play or Seek loads the file afresh.
    virtual bool Stuck() const = 0;
    // A play, pause or seek is still under way (the sound server holds it); as the media module's
    // pipeline runner tells.
    virtual bool Lagging() const = 0;
    virtual QString FileName() const = 0;

    // State changes complete asynchronously; OnStateReached tells when. After a failure of the
    // loaded file (an error report, or a pipeline that stopped answering) the next Play or Seek
    // loads the file afresh and goes on from where the failure stopped it: the sound server may
    // have been restarted meanwhile.
    virtual bool Play() = 0;
    virtual bool Pause() = 0;
    // Flushing, accurate seek to StartMs; StopMs -1 plays to the end. Rate 1 is normal speed.
    virtual bool Seek(qint64 StartMs, qint64 StopMs, double Rate) = 0;
    // Waits at most TimeoutMs for a pending state change (such as the preroll after a seek).
    virtual bool WaitForState(int TimeoutMs) = 0;

    // -1 when unknown. A pipeline that does not answer in time gives the last known position
    // (and its failure is reported through OnError).
    virtual qint64 PositionMs() const = 0;
    virtual qint64 DurationMs() const = 0; // -1 when unknown
    virtual bool HasVideo() const = 0;
    virtual QSize VideoSize() const = 0;
    virtual QImage LastFrame() const = 0;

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
    virtual void SetQueue(const MediaQueue& Files) = 0;
    virtual quint64 Slot() const = 0;
    // The queued file Key began to sound, the moment the one before it fell silent: it is the
    // loaded file now (FileName, DurationMs, PositionMs and HasVideo tell of it).
    std::function<void(quint64 Key)> OnAdvanced;

    // How long the pipeline lives on after the end of its stream when it is unloaded then: the
    // sound server still plays what it holds.
    static constexpr int kEndTailMs = 500;

protected:
    explicit GstPlayback(QObject* parent) : QObject(parent) {}
};

// True when GStreamer can make the element factory Name here (loads the media module and starts
// GStreamer first if need be); false when the module cannot be loaded.
bool GstElementAvailable(const char* Name);
