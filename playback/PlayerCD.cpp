// The CD-audio half of the player: the drive is opened at creation when the machine has one,
// and every query goes through the CD player's device. Without a drive (or while the CD device
// cannot be opened) the CD player stays closed and every query answers as for an empty drive.

#include "base/TAVError.h"
#include "base/ZRTools.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "platform/TMediaPlayer.h"
#include "playback/Player.h"

void TPlayer::OpenCDDrive() {
    if (!HasCDROMDrive()) return;
    CDPlayer->SetFileName(GetFirstCDROMDrive(false));
    try {
        CDPlayer->Open();
    } catch (const EMCIDeviceError&) {
        TMessageBoxRequest box;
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
        ShowMessageBox(box);
    }
    CDPlayer->SetTimeFormat(tfMilliseconds);
}

void TPlayer::ShowInformation(const QString& Text) {
    TMessageBoxRequest box;
    box.Text = Text;
    box.Type = mtInformation;
    box.Buttons = mbOK;
    ShowMessageBox(box);
}

void TPlayer::LoadCDItem() {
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
}

qint64 TPlayer::GetPositionCD() {
    return CDPlayer->Position() - GetPositionOfCurrentTrack();
}

TPlayState TPlayer::GetPlayStateCD() {
    return CDPaused ? psPaused : GetConvertedPlayState(CDPlayer->Mode());
}

bool TPlayer::IsCDPresent() {
    if (!CDPlayer) return false;
    bool present = false;
    return CDPlayer->StatusMediaPresent(&present) == 0 && present;
}

int TPlayer::GetCurrentTrack() {
    if (!CDPlayer) return -1;
    int track = -1;
    return CDPlayer->StatusCurrentTrack(&track) == 0 ? track : -1;
}

int TPlayer::GetCDDeviceID() const {
    return CDPlayer ? CDPlayer->DeviceID() : 0;
}

int TPlayer::GetCurrentCDID() {
    CheckPointers(QStringLiteral("GetCurrentCDID"), true, true, true);
    if (!IsCDPresent()) return -1;
    const quint32 length = quint32(CDPlayer->Length());
    const quint32 tracks = quint32(CDPlayer->Tracks());
    const quint32 first = quint32(CDPlayer->TrackLength(1));
    // 32-bit two's-complement arithmetic that wraps, as the identity is defined.
    return int(length * tracks - first);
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
    CDPlayer->SetDoorOpen(IsCDPresent());
    if (FTAVObject && FTAVObject->Kind == mtCDTrack) DoStateChange(psStopped, true);
}

void TPlayer::CDWatchTimer() {
    if (!CDPlayer || !FTAVObject || FTAVObject->Kind != mtCDTrack || CDPlayer->Mode() != mpPlaying)
        return;
    if (GetCurrentTrack() != FTAVObject->Track) Stop();
}
