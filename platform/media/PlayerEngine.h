#pragma once
// One back end of the player: the media player control, the MCI file device or the CD-audio
// device. The player keeps one engine for files and one for CD tracks and drives whichever plays
// the item it has loaded; what differs between the back ends is said here once, by each engine,
// instead of in every routine of the player.
//
// The contract, for every engine:
// - Load opens one item, stopped at its start. A load that fails reports Failed (the text and
//   code of the play-error box) before it returns false; nothing stays loaded then.
// - Play starts or resumes. False means it failed without a report of its own: the player only
//   notes the failure. Pause holds the item; Stop ends its play (what stays open is the
//   engine's: the command devices keep the item at the place where it stopped, the control
//   closes it); Close closes the item; Seek moves within it.
// - States reach the player in two ways, as each back end has them: StateReported tells a new
//   state (the command devices report a play and a stop at once, the control every change of
//   its play state), and Completed tells that a command of a command device has completed, after
//   which the player reads the state itself.
// - Going on without a gap: an engine whose QueueDepth is above 0 takes a queue of the items
//   that should follow the one now playing (SetQueue, replacing any queue named before) and
//   plays them on in the same sound stream. Each queued item's Key comes back through Advanced
//   at the moment its sound begins; from then on it is the loaded item (position, duration).
//   No state change is reported for it. An item that was taken up and then left out of a later
//   queue is never heard: the sound ends where the item before it ends, as at the end of the
//   last item. The queue is read by the engine's own threads as a value prepared beforehand, so
//   it must be named before the item before it ends (the player names it as the item starts).
// - The end of the last item is the stopped state, reported as that back end reports states.
// - Failed reports a failure of the item (loading it, or while it plays); Warning a flaw that the
//   back end reports as a warning.
// Everything runs on the GUI thread; the signals are emitted there.

#include "platform/media/MediaQueue.h"

#include <QObject>
#include <QString>
#include <cstdint>

enum class EngineState : std::uint8_t { Stopped, Paused, Playing, Other };
enum class EngineKind : std::uint8_t { MCIFile, CDAudio, MediaControl };

// One item for an engine: a file, or a track of the disc in the CD drive.
struct EngineItem {
    quint64 Key = 0;
    QString FileName;
    int Track = 0; // CD tracks, from 1
};

class PlayerEngine : public QObject {
    Q_OBJECT
public:
    explicit PlayerEngine(QObject* Parent = nullptr) : QObject(Parent) {}

    virtual EngineKind Kind() const = 0;

    virtual bool Load(const EngineItem& Item) = 0;
    virtual void Close() = 0;
    virtual bool Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void Seek(qint64 Ms) = 0;

    virtual EngineState State() = 0;
    virtual qint64 PositionMs() = 0;
    // 0 while the back end does not know it yet.
    virtual qint64 DurationMs() = 0;

    // How many items ahead the engine takes; 0 when it cannot go on to another item.
    virtual int QueueDepth() const = 0;
    virtual void SetQueue(const MediaQueue& Items) = 0;

    // The playback rate (1 normal) where the back end has one.
    virtual double Rate() const = 0;
    virtual void SetRate(double Value) = 0;
    // The item shows a picture in the control (the control's own window, not one of its own).
    virtual bool ShowsPictureInControl() = 0;

    // Releasing the playing file for a while (its name changes, its tag is written) and taking it
    // up again: only a back end that keeps the file open does anything. ReleaseFile answers the
    // file and the place it played at (seconds; 0 when it was not playing) and closes it;
    // RelockFile opens FileName again (when not empty) and plays on from Position (when not 0).
    virtual bool KeepsFileOpen() const = 0;
    virtual void ReleaseFile(QString& FileName, double& Position) = 0;
    virtual void RelockFile(const QString& FileName, double Position) = 0;

signals:
    void StateReported(EngineState State);
    void Completed();
    void Advanced(quint64 Key);
    void Failed(const QString& Text, int Code);
    void Warning(const QString& Text);
};

// Milliseconds from seconds, rounded to the nearest, a half to the even neighbour.
qint64 SecondsToMs(double Seconds);
