#pragma once
// The player: plays one catalogue item at a time over three back ends (a hidden MCI player for
// files, a hidden MCI CD-audio player for CD tracks, the media player control for files when it
// is attached), reports state, rate and error display through events, computes the identity of
// the disc in the drive and shows play errors. It never calls its host: the host reads and
// clears ErrorOccurred after each load and start, reads ErrorDialogShowing and Busy, and sets
// ShowErrors. Everything runs on the GUI thread.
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

#include "base/UserHost.h"
#include "platform/app/Classes.h"
#include "platform/media/TMSMediaPlayer.h"
#include "platform/media/TMediaPlayer.h"

class QWidget;

enum TPlayState : std::uint8_t { psStopped = 0, psPaused = 1, psPlaying = 2, psOther = 3 };
enum TPlayerInterface : std::uint8_t { piMCIFile = 0, piCDAudio = 1, piDirectShow = 2, piNone = 3 };

using TPlayerStateChangeEvent =
    std::function<void(QObject* Sender, TPlayState State, bool Ejected)>;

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
    bool FileBackEndChosen() const { return FilePlayer || MSMediaPlayer || !FChooser; }
    void SetMSMediaPlayer(TMSMediaPlayer* Control);
    // Who sees the play-error and CD boxes (nullptr: the program's boxes).
    void SetUserHost(TUserHost* Host) { FUser.Set(Host); }
    // Gapless play through the media player control: a host that names the item to go on with
    // (SetNextItem, nullptr for none) each time an item starts to play turns this on. The next
    // item then starts in the same sound stream as the playing one ends; the player reports the
    // end as usual, and SetTAVObject with the next item takes it over as it plays.
    void SetExpectNextItem(bool Value);
    void SetNextItem(TTAVObject* Item);
    void CreateMCIFilePlayer();
    bool HasDirectShow();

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
    TMediaPlayer* FilePlayerDevice() const { return FilePlayer.get(); }
    TMediaPlayer* CDPlayerDevice() const { return CDPlayer.get(); }
    TMSMediaPlayer* MediaPlayerControl() const { return MSMediaPlayer.data(); }

    bool ErrorOccurred = false;
    double SavedPosition = 0;
    QString SavedFileName;
    bool EventsLocked = false;
    bool CDPaused = false;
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
    void DoStateChange(TPlayState State, bool Ejected);
    void DoErrorDisplayChange();
    void DoRateChange();
    void LockEvents() { EventsLocked = true; }
    void UnlockEvents() { EventsLocked = false; }
    TPlayState GetConvertedPlayState(int Mode);
    static TPlayState ConvertDSPlayState(int State);

    void MCINotify(QObject* Sender);
    void CDWatchTimer();
    void MPlayerError(QObject* Sender);
    void MPlayerWarning(QObject* Sender, int WarningType, int Param, const QString& Description);
    void MPlayerPlayStateChange(QObject* Sender, int OldState, int NewState);

    // The CD-audio paths (PlayerCD.cpp).
    void OpenCDDrive();
    void LoadCDItem();
    void PlayCD();
    void PauseCD();
    void StopCD();
    void SetPositionCD(qint64 Ms);
    qint64 GetPositionCD();
    TPlayState GetPlayStateCD();
    void ShowInformation(const QString& Text);

    QWidget* HostForm = nullptr;
    QPointer<TMSMediaPlayer> MSMediaPlayer;
    std::unique_ptr<TMediaPlayer> CDPlayer;
    std::unique_ptr<TMediaPlayer> FilePlayer;
    TTAVObject* FTAVObject = nullptr;
    std::unique_ptr<QTimer> WatchTimer;
    bool FExpectNextItem = false;
    TUserHostLink FUser;
    std::function<void()> FChooser;
};

// The CD identity L x T - L1 in wrapping signed 32-bit arithmetic (DiscLength L and
// FirstTrackLength L1 in milliseconds, T tracks).
int CDIdentity(qint64 DiscLength, int Tracks, qint64 FirstTrackLength);

// Milliseconds from seconds, rounded to the nearest, a half to the even neighbour.
qint64 SecondsToMs(double Seconds);
