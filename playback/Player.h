#pragma once
// The player: plays one catalogue item at a time over three back ends (a hidden MCI player for
// files, a hidden MCI CD-audio player for CD tracks, the media player control for files when it
// is attached), reports state, rate and error display through events, computes the identity of
// the disc in the drive and shows play errors. It never calls its host: the host reads and
// clears ErrorOccurred after each load and start, reads ErrorDialogShowing and Busy, and sets
// ShowErrors. Everything runs on the GUI thread.
//
// Each back end is an engine (platform/media/PlayerEngine.h): the file engine, chosen once, and
// the CD engine. The player drives the engine of the item it holds; the routines below are the
// same for every back end, and what differs is the engine's.
//
// Going on without a gap. The host names the items that should follow the one loaded
// (SetUpcoming), before it plays and again whenever that answer changes. An engine that can
// plays them on in the same sound stream: when the next one begins to sound the player holds it
// and reports OnAdvanced, with no state change. One that cannot lets the item end as usual.
//
// The CD-audio half lives in PlayerCD.cpp; without a CD drive every CD query answers as for an
// empty drive.

#include "catalogue/TAVList.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/UserHost.h"
#include "platform/app/Classes.h"
#include "platform/media/PlayerEngine.h"

class CDTrackEngine;
class TMediaPlayer;
class TMSMediaPlayer;
class QWidget;

enum TPlayState : std::uint8_t { psStopped = 0, psPaused = 1, psPlaying = 2, psOther = 3 };
enum TPlayerInterface : std::uint8_t { piMCIFile = 0, piCDAudio = 1, piDirectShow = 2, piNone = 3 };

using TPlayerStateChangeEvent =
    std::function<void(QObject* Sender, TPlayState State, bool Ejected)>;
using TPlayerAdvancedEvent = std::function<void(QObject* Sender, TTAVObject* Item)>;

class TPlayer : public QObject {
public:
    explicit TPlayer(QWidget* HostForm);
    ~TPlayer() override;

    // The file back end is chosen when a file item first needs one, or when a caller asks
    // whether the media player control is there: choosing it starts GStreamer and may build
    // the host's video window, which a start that plays nothing should not pay for. The
    // chooser attaches the control (SetMSMediaPlayer) or makes the MCI file device
    // (CreateMCIFilePlayer); it runs once, on the GUI thread. Without a chooser the host
    // attaches a back end itself.
    void SetFileBackEndChooser(std::function<void()> Chooser);
    bool FileBackEndChosen() const { return FFileEngine || !FChooser; }
    void SetMSMediaPlayer(TMSMediaPlayer* Control);
    // Who sees the play-error and CD boxes (nullptr: the program's boxes).
    void SetUserHost(TUserHost* Host) { FUser.Set(Host); }
    void CreateMCIFilePlayer();
    // Puts Engine in place of the file back end (tests play through one that needs no sound).
    void SetFileEngine(std::unique_ptr<PlayerEngine> Engine);
    bool HasDirectShow();

    // How many items ahead the engine of the loaded item takes; 0 when it goes on to none.
    int QueueDepth();
    // The items that should follow the loaded one, in order (see above); an item the engine cannot
    // play (a CD track after a file, a file that is gone) ends the list.
    void SetUpcoming(const std::vector<TTAVObject*>& Items);
    TPlayerAdvancedEvent OnAdvanced;

    void SetTAVObject(TTAVObject* Item);
    TTAVObject* TAVObject() const { return FTAVObject; }
    void Play();
    void Pause();
    void Stop();
    void Rewind();
    void SetPosition(qint64 Ms);
    void Eject();
    void CloseMedia();

    TPlayState GetPlayState();
    bool IsPlaying() { return GetPlayState() == psPlaying; }
    qint64 GetDuration();
    qint64 GetPosition();
    double GetRate();
    void SetRate(double Value);
    bool IsMediaUsingWindow();
    TPlayerInterface GetInterface();
    QString GetInterfaceName(bool ByProgram);

    // The CD-audio device.
    int GetCurrentCDID();
    int GetTracks();
    qint64 GetTrackLength(int CDID, int Track);
    bool IsTrackWithinRange(int Track = -1);
    qint64 GetPositionOfCurrentTrack();
    qint64 GetLengthOfCurrentTrack();
    bool IsCDPresent();
    int GetCurrentTrack();
    int GetCDDeviceID() const;

    void StopPlaybackAndReleaseFileHandle(bool AllowNonFile, bool SetBusy);
    void ResumePlaybackAndLockFile(const QString& NewFileName);
    void DisableEvents() { EventsLocked = true; }
    void DisplayErrorMessage(const QString& ErrorText, int Code);
    bool CheckPointers(const QString& Name, bool AllowNoItem, bool AllowNoFilePlayer,
                       bool RaiseOnFail);
    void CheckForFileMediaType();

    // The back ends, for the host's video window and for tests.
    TMediaPlayer* FilePlayerDevice() const;
    TMediaPlayer* CDPlayerDevice() const;
    TMSMediaPlayer* MediaPlayerControl() const;

    // A CD item is paused: the CD-audio device has no paused mode of its own.
    bool CDPaused() const;

    bool ErrorOccurred = false;
    double SavedPosition = 0;
    QString SavedFileName;
    bool EventsLocked = false;
    bool ErrorDialogShowing = false;
    bool Busy = false;
    bool ShowErrors = true;

    TPlayerStateChangeEvent OnStateChange;
    TNotifyEvent OnErrorDisplayChange;
    TNotifyEvent OnRateChange;

    // How long a completion notification holds the GUI thread before the state is polled.
    static constexpr int kNotifySettleMs = 50;

private:
    void ChooseFileBackEnd();
    // The engine of the loaded item (a folder plays as a file does); nullptr without an item or
    // without a file back end.
    PlayerEngine* Engine();
    void BindEngine(PlayerEngine* Engine);
    void DoStateChange(TPlayState State, bool Ejected);
    void DoErrorDisplayChange();
    void DoRateChange();
    void LockEvents() { EventsLocked = true; }
    void UnlockEvents() { EventsLocked = false; }
    static TPlayState ConvertEngineState(EngineState State);

    void MCINotify();
    void CDWatchTimer();
    void EngineFailed(const QString& Text, int Code);
    void EngineWarning(const QString& Text);
    void EngineAdvanced(PlayerEngine* Sender, quint64 Key);
    void ForgetQueue();

    // The CD-audio paths (PlayerCD.cpp).
    void OpenCDDrive();
    void LoadCDItem();
    void ShowInformation(const QString& Text);

    QWidget* HostForm = nullptr;
    std::unique_ptr<CDTrackEngine> FCD;
    std::unique_ptr<PlayerEngine> FFileEngine;
    TTAVObject* FTAVObject = nullptr;
    std::unique_ptr<QTimer> WatchTimer;
    TUserHostLink FUser;
    std::function<void()> FChooser;
    // The items named to follow the loaded one, as the engine last heard them, and every item
    // named since the load, held until the next load so that Advanced can name it.
    MediaQueue FUpcoming;
    std::vector<TTAVObjectRef> FNamed;
};

// The CD identity L x T - L1 in wrapping signed 32-bit arithmetic (DiscLength L and
// FirstTrackLength L1 in milliseconds, T tracks).
int CDIdentity(qint64 DiscLength, int Tracks, qint64 FirstTrackLength);
