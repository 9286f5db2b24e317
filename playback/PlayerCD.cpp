// The CD-audio half of the player: the drive is opened at creation when the machine has one,
// and every query goes through the CD player's device. Without a drive (or while the CD device
// cannot be opened) the CD player stays closed and every query answers as for an empty drive.

#include "base/TAVError.h"
#include "base/ZRTools.h"
#include "platform/app/Dialogs.h"
#include "platform/app/SysUtils.h"
#include "platform/media/MCICommands.h"
#include "platform/media/TMediaPlayer.h"
#include "playback/Player.h"

void TPlayer::OpenCDDrive() {
    if (!HasCDROMDrive()) return;
    CDPlayer->SetFileName(GetFirstCDROMDrive(false));
    try {
        CDPlayer->Open();
    } catch (const EMCIDeviceError&) {
        MessageBoxRequest box;
        box.Text = WrapTextAt(
            QStringLiteral("Tavelin cannot initialize CD Audio support. Either your CD-ROM drive "
                           "is not properly installed or too many applications currently use "
                           "your CD driver.\r\n\r\nIf you contact our technical support "
                           "department, please have the following information available:\r\n\r\n"
                           "Error description: ") +
                CDPlayer->ErrorMessage() + QStringLiteral("\r\nError code: ") +
                QString::number(CDPlayer->Error()),
            85);
        box.Type = mtWarning;
        box.Buttons = mbOK;
        FUser->Ask(box);
    }
    CDPlayer->SetTimeFormat(tfMilliseconds);
}

void TPlayer::ShowInformation(const QString& Text) {
    MessageBoxRequest box;
    box.Text = Text;
    box.Type = mtInformation;
    box.Buttons = mbOK;
    FUser->Ask(box);
}

void TPlayer::LoadCDItem() {
    // A pause belongs to the item that was paused; the device is stopped either way.
    CDPaused = false;
    if (!IsCDPresent()) {
        ErrorOccurred = true;
        ShowInformation(QStringLiteral("Please insert a CD first."));
    } else if (GetCurrentCDID() != FTAVObject->CDID) {
        ErrorOccurred = true;
        ShowInformation(u'"' + FTAVObject->Name + u'"' + QStringLiteral(" could not be found on ") +
                        QStringLiteral("this CD. ") + QStringLiteral("\r\n\r\n") +
                        QStringLiteral("Please insert ") + u'"' + FTAVObject->DiscName + u'"' +
                        QStringLiteral(" instead."));
    } else if (!IsTrackWithinRange(-1)) {
        throw ETAVError(QStringLiteral("TPlayer.SetTAVObject: FTAVObject.Track is out of bounds"));
    } else {
        const qint64 start = CDPlayer->TrackPosition(FTAVObject->Track);
        CDPlayer->SetStartPos(start);
        CDPlayer->SetEndPos(start + CDPlayer->TrackLength(FTAVObject->Track));
    }
}

void TPlayer::PlayCD() {
    CDPlayer->Play();
    // Whatever starts the device ends a pause: otherwise an item loaded or sought after a pause
    // would report paused while it plays.
    CDPaused = false;
    DoStateChange(psPlaying, false);
}

void TPlayer::PauseCD() {
    CDPlayer->Pause();
    CDPaused = true;
}

void TPlayer::StopCD() {
    if (GetPlayState() == psPaused) Pause();
    CDPlayer->SetNotify(true);
    CDPlayer->Pause();
}

void TPlayer::SetPositionCD(qint64 Ms) {
    CDPlayer->Pause();
    CDPlayer->SetStartPos(Ms + GetPositionOfCurrentTrack());
    CDPlayer->SetEndPos(GetPositionOfCurrentTrack() + GetLengthOfCurrentTrack());
    CDPlayer->Play();
    CDPaused = false;
}

qint64 TPlayer::GetPositionCD() {
    return CDPlayer->Position() - GetPositionOfCurrentTrack();
}

TPlayState TPlayer::GetPlayStateCD() {
    return CDPaused ? psPaused : GetConvertedPlayState(CDPlayer->Mode());
}

bool TPlayer::IsCDPresent() {
    if (!CDPlayer) return false;
    MCIStatusParms parms;
    parms.dwItem = MCI_STATUS_MEDIA_PRESENT;
    return mciSendCommand(CDPlayer->DeviceID(), MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM, &parms) ==
               0 &&
           parms.dwReturn == 1;
}

int TPlayer::GetCurrentTrack() {
    if (!CDPlayer) return -1;
    MCIStatusParms parms;
    parms.dwItem = MCI_STATUS_CURRENT_TRACK;
    if (mciSendCommand(CDPlayer->DeviceID(), MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM, &parms) != 0)
        return -1;
    return int(parms.dwReturn);
}

int TPlayer::GetCDDeviceID() const {
    return CDPlayer ? CDPlayer->DeviceID() : 0;
}

int TPlayer::GetCurrentCDID() {
    CheckPointers(QStringLiteral("GetCurrentCDID"), true, true, true);
    if (!IsCDPresent()) return -1;
    const qint64 length = CDPlayer->Length();
    const int tracks = CDPlayer->Tracks();
    return CDIdentity(length, tracks, CDPlayer->TrackLength(1));
}

int CDIdentity(qint64 DiscLength, int Tracks, qint64 FirstTrackLength) {
    // 32-bit two's-complement arithmetic that wraps, as the identity is defined: identities
    // already stored in play lists and the CD database depend on it.
    return int(quint32(DiscLength) * quint32(Tracks) - quint32(FirstTrackLength));
}

int TPlayer::GetTracks() {
    CheckPointers(QStringLiteral("GetTracks"), true, true, true);
    return IsCDPresent() ? CDPlayer->Tracks() : -1;
}

bool TPlayer::IsTrackWithinRange(int Track) {
    CheckPointers(QStringLiteral("IsTrackWithinRange"), Track != -1, true, true);
    if (Track == -1) Track = FTAVObject->Track;
    if (!IsCDPresent()) return false;
    return Track >= 1 && Track <= CDPlayer->Tracks() && Track <= 255;
}

qint64 TPlayer::GetPositionOfCurrentTrack() {
    CheckPointers(QStringLiteral("GetPositionOfCurrentTrack"), false, true, true);
    if (!IsCDPresent()) return -1;
    if (!IsTrackWithinRange(FTAVObject->Track))
        throw ETAVError(
            QStringLiteral("TPlayer.GetPositionOfCurrentTrack: FTAVObject.Track is out of bounds"));
    return CDPlayer->TrackPosition(FTAVObject->Track);
}

qint64 TPlayer::GetLengthOfCurrentTrack() {
    CheckPointers(QStringLiteral("GetLengthOfCurrentTrack"), false, true, true);
    if (!IsCDPresent()) return -1;
    if (!IsTrackWithinRange(FTAVObject->Track))
        throw ETAVError(
            QStringLiteral("TPlayer.GetLengthOfCurrentTrack: FTAVObject.Track is out of bounds"));
    return CDPlayer->TrackLength(FTAVObject->Track);
}

qint64 TPlayer::GetTrackLength(int CDID, int Track) {
    CheckPointers(QStringLiteral("GetTrackLength"), true, true, true);
    if (CDID != GetCurrentCDID()) return -1;
    if (!IsTrackWithinRange(Track))
        throw ETAVError(QStringLiteral("TPlayer.GetTrackLength: Track is out of bounds"));
    return CDPlayer->TrackLength(Track);
}

void TPlayer::Eject() {
    CheckPointers(QStringLiteral("Eject"), true, true, true);
    mciSendCommand(CDPlayer->DeviceID(), MCI_SET,
                   IsCDPresent() ? MCI_WAIT | MCI_SET_DOOR_OPEN : MCI_WAIT | MCI_SET_DOOR_CLOSED,
                   nullptr);
    if (FTAVObject && FTAVObject->Kind == mtCDTrack) {
        // The door ends the item, paused or not.
        CDPaused = false;
        DoStateChange(psStopped, true);
    }
}

void TPlayer::CDWatchTimer() {
    if (!CDPlayer || !FTAVObject || FTAVObject->Kind != mtCDTrack || CDPlayer->Mode() != mpPlaying)
        return;
    if (GetCurrentTrack() != FTAVObject->Track) Stop();
}
