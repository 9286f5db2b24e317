#pragma once
// Measures how long local media files last without playing them: the engine behind the media
// player control and the MCI component when they only measure lengths.
//
// A file is parsed, never decoded or played: its container or stream parser is run as fast as the
// file can be read, without a clock, until it tells the length (most formats do at once; MPEG
// audio and video elementary streams after their first frames), or to the end of the file, whose
// last time stamp is then the length. The lengths agree with what the player reports for the same
// file, because the player asks the same parsers.
//
// - Each question runs on a thread of its own. Measure waits for its answer on the caller's thread
//   in slices of kMeasureWaitSliceMs, calling Wait between them, so that the GUI thread can turn
//   its event loop (and a handler run there can Cancel). A question that has an answer before the
//   first slice ends never calls Wait.
// - Only regular files are opened: a missing file, a folder, a named pipe or a device answers at
//   once, before GStreamer sees it.
// - Every question ends within its time-out (a file that does not answer in time counts as
//   unmeasurable), and its file is closed and its pipeline gone before Measure returns. Should a
//   pipeline fail to go down (a file system that stopped answering), Measure still returns a
//   bounded time later and the question's thread finishes the teardown on its own.
// - Questions may nest: a handler run from Wait may ask another question, of this or any probe.
// - Cancel ends every question of this probe under way; their Measure calls return moCancelled as
//   soon as their files are released. Destroying the probe cancels too, also from inside Wait:
//   the waiting Measure then returns moCancelled without touching the probe.
//
// - The engine lives in the media module (MediaLibrary.h): a probe's first question loads it and
//   starts GStreamer on a worker thread, calling Wait meanwhile as it does while a file is
//   measured. A probe that never asks loads nothing.
//
// Used on one thread (the GUI thread); the questions' own threads never call back into it.

#include "platform/BuildConfig.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

struct MediaLengthResult {
    enum OutcomeKind {
        moMeasured,   // LengthMs holds the length
        moNotFound,   // no such file
        moNotRegular, // a folder, a named pipe, a device or a socket
        moUnreadable, // no permission to read it
        moNotMedia,   // nothing here can read it (Text says why)
        moNoLength,   // media, but it tells no length
        moTimedOut,   // no answer within the time-out
        moCancelled,  // Cancel, or the probe went away
    };
    OutcomeKind Outcome = moNotMedia;
    qint64 LengthMs = -1; // -1 unless measured
    QString Text;         // why it was not measured, for error messages
};

// What the media module measures with; a probe forwards its questions to one.
class MediaLengthEngine {
public:
    virtual ~MediaLengthEngine() = default;
    virtual void SetTimeoutMs(int Value) = 0;
    virtual MediaLengthResult Measure(const QString& FileName,
                                      const std::function<void()>& Wait) = 0;
    virtual void Cancel() = 0;
    virtual int Pending() const = 0;
};

class MediaLengthProbe {
public:
    static constexpr int kDefaultTimeoutMs = 5000 * TAVELIN_TIMEOUT_SCALE;
    static constexpr int kMeasureWaitSliceMs = 5;

    MediaLengthProbe();
    ~MediaLengthProbe();
    MediaLengthProbe(const MediaLengthProbe&) = delete;
    MediaLengthProbe& operator=(const MediaLengthProbe&) = delete;

    // The longest time one file may take; at least 1 ms.
    int TimeoutMs() const { return FTimeoutMs; }
    void SetTimeoutMs(int Value);

    MediaLengthResult Measure(const QString& FileName, const std::function<void()>& Wait = {});
    void Cancel();
    // Questions of this probe under way (nested ones included).
    int Pending() const;

private:
    int FTimeoutMs = kDefaultTimeoutMs;
    std::unique_ptr<MediaLengthEngine> FEngine; // made by the first question
    int FWaitingForModule = 0;                  // questions waiting for the module to load
    quint64 FCancels = 0;                       // Cancel calls so far
    std::shared_ptr<bool> FAlive;
};
