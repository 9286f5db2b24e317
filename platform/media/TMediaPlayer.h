#pragma once
// The MCI media-player component: one MCI device (a media file with automatic device selection,
// or audio CD) driven by commands, as the player uses it.
//
// - Commands (Open, Close, Play, Pause, Resume, Stop, the Position setter) raise EMCIDeviceError
//   when the device refuses them; Error then holds the MCI error number and ErrorMessage its
//   text. A successful command sets Error to 0.
// - Play plays from the current position to the end, or between StartPos and EndPos when they
//   were set just before it; they apply to that one Play only. A Play at the very end of the
//   media starts again from its beginning.
// - Pause pauses a playing device, resumes a paused one and does nothing otherwise.
// - Stop stops; the media stays open at the position where it stopped.
// - While Notify is on (the default) every command reports its completion through OnNotify, on
//   the GUI thread and after the command returned: Play when it reaches its end (nvSuccessful),
//   when another Play replaces it (nvSuperseded) or when Stop, Pause, a seek or Close cuts it
//   short (nvAborted); the other commands at once (nvSuccessful). NotifyValue tells which. A
//   play that breaks off (the sound server went away) reports nvFailure, with Error and
//   ErrorMessage saying why; the device stops where it broke off, and the next Play plays on
//   from there once the sound works again.
// - No command waits without end: a device whose sound output stopped answering fails the
//   command with "not ready" (MCIERR_DEVICE_NOT_READY) after a bounded wait.
// - Mode: mpNotReady while closed, mpStopped after Open, Stop and the end, mpPlaying, mpPaused.
// - Video of a file shows in a window of its own while the file is open.
//
// Measuring role (off after creation; file devices only): Open only measures how long the file
// lasts (MediaLengthProbe.h), off the GUI thread and within MeasureTimeoutMs, and Length then
// tells it; the device is stopped at 0 and never plays (Play raises). A file that cannot be
// measured makes Open raise: 275 for a missing file, 276 for a time-out or a cancel, 296 for
// anything else, a named pipe or a folder included. Nothing of the file stays open. While Open
// waits, OnMeasureWait fires every few milliseconds: the host keeps its messages going there. A
// handler run from it may call CancelMeasure, or destroy the component, in which case Open raises
// without touching it.

#include "platform/app/Classes.h"
#include "platform/media/MCIDevice.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class GuiCallGate;
class MediaLengthProbe;

enum TMPNotifyValues { nvSuccessful, nvSuperseded, nvAborted, nvFailure };
enum TMPTimeFormats { tfMilliseconds };

class TMediaPlayer : public QObject {
public:
    explicit TMediaPlayer(QObject* Owner = nullptr);
    ~TMediaPlayer() override;

    TMPDeviceTypes DeviceType() const { return FDeviceType; }
    void SetDeviceType(TMPDeviceTypes Value) { FDeviceType = Value; }
    QString FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { FFileName = Value; }
    bool Shareable() const { return FShareable; }
    void SetShareable(bool Value) { FShareable = Value; }
    // The component has no window of its own; the property is kept for its owner.
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    bool Notify() const { return FNotify; }
    void SetNotify(bool Value) { FNotify = Value; }
    TMPNotifyValues NotifyValue() const { return FNotifyValue; }
    TMPTimeFormats TimeFormat() const { return FTimeFormat; }
    void SetTimeFormat(TMPTimeFormats Value);

    void Open();
    void Close();
    void Play();
    void Pause();
    void Resume();
    void Stop();

    qint64 StartPos() const { return FStartPos; }
    void SetStartPos(qint64 Value);
    qint64 EndPos() const { return FEndPos; }
    void SetEndPos(qint64 Value);
    qint64 Position() const;
    // Seeks to Value; the device stops there.
    void SetPosition(qint64 Value);
    qint64 Length() const;
    TMPModes Mode() const;
    int Tracks() const;
    qint64 TrackLength(int Track) const;
    qint64 TrackPosition(int Track) const;

    int Error() const { return FError; }
    QString ErrorMessage() const { return FErrorMessage; }
    // Non-zero while a device is open.
    int DeviceID() const { return FDeviceID; }

    // Direct status and set commands of the open device; they answer the MCI error number
    // (0 for success) and raise nothing.
    int StatusMediaPresent(bool* Present);
    int StatusCurrentTrack(int* Track);
    int SetDoorOpen(bool Open);

    std::function<void(QObject* Sender)> OnNotify;

    // Going on without a gap (MCIDevice.h): the files that should follow the open one while a play
    // command without an end position runs. When one begins to sound it is the open file, the
    // play command runs on into it, and OnAdvanced reports its key on the GUI thread; no
    // notification is sent for it.
    void SetQueue(const MediaQueue& Files);
    std::function<void(QObject* Sender, quint64 Key)> OnAdvanced;

    bool Measuring() const { return FMeasuring; }
    void SetMeasuring(bool Value);
    int MeasureTimeoutMs() const { return FMeasureTimeoutMs; }
    void SetMeasureTimeoutMs(int Value);
    void CancelMeasure();
    TNotifyEvent OnMeasureWait;

private:
    void Check(const MCIResult& result);
    void RequireOpen();
    void PostNotify(TMPNotifyValues value);
    void EndPendingPlay(TMPNotifyValues value);
    void PlayCompleted(TMPNotifyValues value);

    TMPDeviceTypes FDeviceType = dtAutoSelect;
    QString FFileName;
    bool FShareable = false;
    bool FVisible = true;
    bool FNotify = true;
    TMPNotifyValues FNotifyValue = nvSuccessful;
    TMPTimeFormats FTimeFormat = tfMilliseconds;
    qint64 FStartPos = 0;
    qint64 FEndPos = 0;
    bool FStartPosSet = false;
    bool FEndPosSet = false;
    bool FPlayPending = false; // a Play waits for its end and owes a notification
    int FError = 0;
    QString FErrorMessage;
    int FDeviceID = 0;
    std::unique_ptr<MCIDevice> FDevice;
    std::unique_ptr<GuiCallGate> FGate; // the notifications, after the command returned
    bool FMeasuring = false;
    int FMeasureTimeoutMs;
    std::unique_ptr<MediaLengthProbe> FProbe;
};
