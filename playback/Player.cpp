#include "playback/Player.h"

#include "base/TAVError.h"
#include "base/ZRTools.h"
#include "platform/app/Application.h"
#include "platform/app/Dialogs.h"
#include "platform/app/SysUtils.h"
#include "platform/media/TMSMediaPlayer.h"
#include "platform/media/TMediaPlayer.h"

#include <QThread>
#include <QWidget>
#include <cmath>
#include <utility>

namespace {

// Runs Body with the player's events locked, unlocking on every way out.
template <typename F> void WithEventsLocked(bool& Locked, F&& Body) {
    Locked = true;
    struct Unlock {
        bool& Flag;
        ~Unlock() { Flag = false; }
    } unlock{Locked};
    Body();
}

} // namespace

qint64 SecondsToMs(double Seconds) {
    return qint64(std::nearbyint(Seconds * 1000.0));
}

TPlayer::TPlayer(QWidget* Host) : HostForm(Host) {
    WatchTimer = std::make_unique<QTimer>();
    WatchTimer->setInterval(500);
    QObject::connect(WatchTimer.get(), &QTimer::timeout, this,
                     [this] { GuardHandler([this] { CDWatchTimer(); }); });
    WatchTimer->start();

    CDPlayer = std::make_unique<TMediaPlayer>();
    CDPlayer->SetVisible(false);
    CDPlayer->OnNotify = [this](QObject* sender) { MCINotify(sender); };
    CDPlayer->SetDeviceType(dtCDAudio);
    CDPlayer->SetShareable(true);
    OpenCDDrive();
}

TPlayer::~TPlayer() {
    // The control belongs to the video window and may outlive the player; whatever it reports
    // from now on must not reach a player that is gone.
    SetMSMediaPlayer(nullptr);
    WatchTimer->stop();
    WatchTimer.reset();
    CDPlayer.reset();
    FilePlayer.reset();
    ReleaseObject(FTAVObject, true);
}

void TPlayer::SetFileBackEndChooser(std::function<void()> Chooser) {
    FChooser = std::move(Chooser);
}

void TPlayer::ChooseFileBackEnd() {
    if (FilePlayer || MSMediaPlayer || !FChooser) return;
    // Once: a control that goes later (its window closed) is not made again.
    const auto chooser = std::exchange(FChooser, nullptr);
    chooser();
}

bool TPlayer::HasDirectShow() {
    ChooseFileBackEnd();
    return MSMediaPlayer != nullptr;
}

void TPlayer::SetMSMediaPlayer(TMSMediaPlayer* Control) {
    if (MSMediaPlayer) {
        MSMediaPlayer->OnError = nullptr;
        MSMediaPlayer->OnWarning = nullptr;
        MSMediaPlayer->OnPlayStateChange = nullptr;
    }
    MSMediaPlayer = Control;
    if (!Control) return;
    Control->ExpectNextFile = FExpectNextItem;
    Control->OnError = [this](QObject* sender) { MPlayerError(sender); };
    Control->OnWarning = [this](QObject* sender, int type, int param, const QString& text) {
        MPlayerWarning(sender, type, param, text);
    };
    Control->OnPlayStateChange = [this](QObject* sender, int oldState, int newState) {
        MPlayerPlayStateChange(sender, oldState, newState);
    };
}

void TPlayer::SetExpectNextItem(bool Value) {
    FExpectNextItem = Value;
    if (MSMediaPlayer) MSMediaPlayer->ExpectNextFile = Value;
}

void TPlayer::SetNextItem(TTAVObject* Item) {
    if (GetInterface() != piDirectShow || !MSMediaPlayer) return;
    MSMediaPlayer->SetNextFile(Item && Item->Kind == mtFile ? Item->FileName : QString());
}

void TPlayer::CreateMCIFilePlayer() {
    FilePlayer = std::make_unique<TMediaPlayer>();
    FilePlayer->SetVisible(false);
    FilePlayer->OnNotify = [this](QObject* sender) { MCINotify(sender); };
    FilePlayer->SetDeviceType(dtAutoSelect);
}

bool TPlayer::CheckPointers(const QString& Name, bool AllowNoItem, bool AllowNoFilePlayer,
                            bool RaiseOnFail) {
    // A back end still to be chosen counts as there: it is made as a file item needs it.
    const bool missing = (!FTAVObject && !AllowNoItem) || !CDPlayer ||
                         (!FilePlayer && !MSMediaPlayer && !FChooser && !AllowNoFilePlayer);
    if (missing && RaiseOnFail)
        throw ETAVError(
            QStringLiteral("TPlayer.") + Name +
            QStringLiteral(" => TPlayer.CheckPointers: One or more nil pointers detected"));
    return missing;
}

void TPlayer::CheckForFileMediaType() {
    if (FTAVObject && FTAVObject->Kind != mtFile)
        throw ETAVError(QStringLiteral(
            "TPlayer.CheckForFileMediaType: This operation can only be performed on files"));
}

TPlayerInterface TPlayer::GetInterface() {
    if (CheckPointers(QStringLiteral("GetInterface"), false, true, false)) return piNone;
    if (FTAVObject->Kind == mtCDTrack) return piCDAudio;
    ChooseFileBackEnd();
    if (MSMediaPlayer) return piDirectShow;
    return piMCIFile;
}

// The name users read for the way items play (About box, play-error box): the media player
// control or the command device, both over GStreamer here.
QString TPlayer::GetInterfaceName(bool ByProgram) {
    const bool directShow = ByProgram ? HasDirectShow() : GetInterface() == piDirectShow;
    return directShow ? QStringLiteral("media player control (GStreamer)")
                      : QStringLiteral("command device (GStreamer)");
}

void TPlayer::DoStateChange(TPlayState State, bool Ejected) {
    if (!EventsLocked && OnStateChange) OnStateChange(this, State, Ejected);
}

void TPlayer::DoErrorDisplayChange() {
    if (OnErrorDisplayChange) OnErrorDisplayChange(this);
}

void TPlayer::DoRateChange() {
    if (OnRateChange) OnRateChange(this);
}

void TPlayer::SetTAVObject(TTAVObject* Item) {
    WithEventsLocked(EventsLocked, [&] {
        if (IsPlaying()) Stop();
        TTAVObject* old = FTAVObject;
        FTAVObject = Item ? Item->AddRef() : nullptr;
        ReleaseObject(old);
        switch (GetInterface()) {
        case piMCIFile:
            // A file item needs a file back end; without one this is an internal fault, not a
            // crash.
            CheckPointers(QStringLiteral("SetTAVObject"), false, false, true);
            FilePlayer->SetFileName(FTAVObject->FileName);
            try {
                FilePlayer->Open();
            } catch (const EMCIDeviceError&) {
                ErrorOccurred = true;
                DisplayErrorMessage(FilePlayer->ErrorMessage(), FilePlayer->Error());
            }
            FilePlayer->SetTimeFormat(tfMilliseconds);
            break;
        case piCDAudio:
            LoadCDItem();
            break;
        case piDirectShow:
            MSMediaPlayer->SetFileName(FTAVObject->FileName);
            break;
        case piNone:
            break;
        }
    });
}

void TPlayer::Play() {
    CheckPointers(QStringLiteral("Play"), false, false, true);
    switch (GetInterface()) {
    case piMCIFile:
        FilePlayer->Play();
        DoStateChange(psPlaying, false);
        break;
    case piCDAudio:
        PlayCD();
        break;
    case piDirectShow:
        try {
            MSMediaPlayer->Play();
        } catch (...) {
            ErrorOccurred = true;
        }
        break;
    case piNone:
        break;
    }
}

void TPlayer::Pause() {
    CheckPointers(QStringLiteral("Pause"), false, false, true);
    TPlayState newState = psPaused;
    WithEventsLocked(EventsLocked, [&] {
        if (GetPlayState() == psPaused) {
            Play();
            if (GetInterface() == piCDAudio) CDPaused = false;
            newState = psPlaying;
            return;
        }
        switch (GetInterface()) {
        case piMCIFile:
            FilePlayer->Pause();
            break;
        case piCDAudio:
            PauseCD();
            break;
        case piDirectShow:
            MSMediaPlayer->Pause();
            break;
        case piNone:
            break;
        }
        newState = psPaused;
    });
    DoStateChange(newState, false);
}

void TPlayer::Stop() {
    CheckPointers(QStringLiteral("Stop"), false, false, true);
    switch (GetInterface()) {
    case piMCIFile:
        FilePlayer->Stop();
        DoStateChange(psStopped, false);
        break;
    case piCDAudio:
        StopCD();
        CloseMedia();
        break;
    case piDirectShow:
        MSMediaPlayer->Stop();
        CloseMedia();
        break;
    case piNone:
        break;
    }
}

void TPlayer::SetPosition(qint64 Ms) {
    CheckPointers(QStringLiteral("SetPosition"), false, false, true);
    switch (GetInterface()) {
    case piMCIFile:
        FilePlayer->Pause();
        FilePlayer->SetStartPos(Ms);
        FilePlayer->Play();
        break;
    case piCDAudio:
        SetPositionCD(Ms);
        break;
    case piDirectShow:
        MSMediaPlayer->SetCurrentPosition(Ms / 1000.0);
        break;
    case piNone:
        break;
    }
}

void TPlayer::Rewind() {
    CheckPointers(QStringLiteral("Rewind"), false, false, true);
    SetPosition(0);
    Play();
}

void TPlayer::CloseMedia() {
    switch (GetInterface()) {
    case piMCIFile:
        if (FilePlayer) FilePlayer->Close();
        break;
    case piDirectShow:
        try {
            MSMediaPlayer->SetFileName(QString());
        } catch (...) {
        }
        break;
    case piCDAudio:
    case piNone:
        break;
    }
}

TPlayState TPlayer::GetPlayState() {
    if (CheckPointers(QStringLiteral("GetPlayState"), false, false, false)) return psOther;
    switch (GetInterface()) {
    case piMCIFile:
        return GetConvertedPlayState(FilePlayer->Mode());
    case piCDAudio:
        return GetPlayStateCD();
    case piDirectShow:
        return ConvertDSPlayState(MSMediaPlayer->PlayState());
    case piNone:
        break;
    }
    return psOther;
}

TPlayState TPlayer::GetConvertedPlayState(int Mode) {
    CheckPointers(QStringLiteral("GetConvertedPlayState"), false, false, true);
    switch (Mode) {
    case mpStopped:
    case mpOpen:
        return psStopped;
    case mpPlaying:
        return psPlaying;
    case mpPaused:
        return psPaused;
    default:
        return psOther;
    }
}

TPlayState TPlayer::ConvertDSPlayState(int State) {
    return State >= 0 && State <= 2 ? TPlayState(State) : psOther;
}

qint64 TPlayer::GetDuration() {
    CheckPointers(QStringLiteral("GetDuration"), false, false, true);
    switch (GetInterface()) {
    case piMCIFile:
        return FilePlayer->Length();
    case piCDAudio:
        return GetLengthOfCurrentTrack();
    case piDirectShow:
        return MSMediaPlayer->IsDurationValid() ? SecondsToMs(MSMediaPlayer->Duration()) : 0;
    case piNone:
        break;
    }
    return 0;
}

qint64 TPlayer::GetPosition() {
    CheckPointers(QStringLiteral("GetPosition"), false, false, true);
    switch (GetInterface()) {
    case piMCIFile:
        return FilePlayer->Position();
    case piCDAudio:
        return GetPositionCD();
    case piDirectShow:
        return SecondsToMs(MSMediaPlayer->CurrentPosition());
    case piNone:
        break;
    }
    return 0;
}

// Without the control there is no rate to read or set: 1 and nothing.
double TPlayer::GetRate() {
    CheckPointers(QStringLiteral("GetRate"), true, false, true);
    return MSMediaPlayer ? MSMediaPlayer->Rate() : 1.0;
}

void TPlayer::SetRate(double Value) {
    CheckPointers(QStringLiteral("SetRate"), true, true, true);
    if (MSMediaPlayer) MSMediaPlayer->SetRate(Value);
    DoRateChange();
}

bool TPlayer::IsMediaUsingWindow() {
    CheckPointers(QStringLiteral("IsMediaUsingWindow"), false, true, true);
    return MSMediaPlayer && FTAVObject->Kind == mtFile && MSMediaPlayer->ImageSourceWidth() > 0;
}

void TPlayer::MCINotify(QObject*) {
    QThread::msleep(kNotifySettleMs);
    CheckPointers(QStringLiteral("MCINotify"), true, true, true);
    DoStateChange(GetPlayState(), false);
}

void TPlayer::MPlayerError(QObject*) {
    CheckPointers(QStringLiteral("MPlayerError"), true, true, true);
    if (!MSMediaPlayer || !MSMediaPlayer->HasError()) return;
    ErrorOccurred = true;
    DisplayErrorMessage(MSMediaPlayer->ErrorDescription(), MSMediaPlayer->ErrorCode());
}

void TPlayer::MPlayerWarning(QObject*, int, int, const QString& Description) {
    CheckPointers(QStringLiteral("MPlayerWarning"), true, true, true);
    ErrorOccurred = true;
    DisplayErrorMessage(Description, -1);
}

void TPlayer::MPlayerPlayStateChange(QObject*, int, int NewState) {
    DoStateChange(ConvertDSPlayState(NewState), false);
}

void TPlayer::DisplayErrorMessage(const QString& ErrorText, int Code) {
    CheckPointers(QStringLiteral("DisplayErrorMessage"), true, true, true);
    ErrorDialogShowing = true;
    DoErrorDisplayChange();
    struct Done {
        TPlayer* Self;
        ~Done() {
            Self->ErrorDialogShowing = false;
            Self->DoErrorDisplayChange();
        }
    } done{this};
    if (!ShowErrors) return;
    const QString fileName = FTAVObject && FTAVObject->Kind == mtFile
                                 ? FTAVObject->FileName
                                 : QStringLiteral("Not available");
    const QString code = Code == -1 ? QStringLiteral("None") : QString::number(Code);
    const QString text =
        QStringLiteral("Tavelin was unable to play the requested item. If you were trying to play "
                       "a file, it may have been deleted or you may lack a driver appropriate for "
                       "the type of item you tried to play.\r\n\r\nIf you contact our technical "
                       "support department, please have the following information available:"
                       "\r\n\r\nError description: ") +
        ErrorText + QStringLiteral("\r\nFile name: ") + fileName +
        QStringLiteral("\r\nError code: ") + code + QStringLiteral("\r\nInterface: ") +
        GetInterfaceName(false);
    MessageBoxRequest box;
    box.Text = WrapTextAt(text, 85);
    box.Type = mtWarning;
    box.Buttons = mbOK;
    FUser->Ask(box);
}

void TPlayer::StopPlaybackAndReleaseFileHandle(bool AllowNonFile, bool SetBusy) {
    if (GetInterface() != piDirectShow) return;
    if (SetBusy) Busy = true;
    CheckPointers(QStringLiteral("StopPlaybackAndReleaseFileHandle"), false, false, true);
    if (!AllowNonFile) CheckForFileMediaType();
    SavedPosition = 0;
    SavedFileName.clear();
    WithEventsLocked(EventsLocked, [&] {
        SavedFileName = MSMediaPlayer->FileName();
        if (MSMediaPlayer->PlayState() == mpsPlaying) {
            SavedPosition = MSMediaPlayer->CurrentPosition();
            MSMediaPlayer->Stop();
        }
        try {
            MSMediaPlayer->SetFileName(QString());
        } catch (...) {
        }
    });
}

void TPlayer::ResumePlaybackAndLockFile(const QString& NewFileName) {
    struct ClearBusy {
        bool& Flag;
        ~ClearBusy() { Flag = false; }
    } clearBusy{Busy};
    CheckPointers(QStringLiteral("ResumePlaybackAndLockFile"), false, false, true);
    CheckForFileMediaType();
    if (GetInterface() != piDirectShow) return;
    if (!NewFileName.isEmpty()) SavedFileName = NewFileName;
    if (!SavedFileName.isEmpty()) MSMediaPlayer->SetFileName(SavedFileName);
    if (SavedPosition != 0) {
        MSMediaPlayer->SetCurrentPosition(SavedPosition);
        MSMediaPlayer->Play();
    }
}
