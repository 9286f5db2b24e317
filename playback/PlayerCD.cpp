// The CD-audio half of the player: the drive is opened at creation when the machine has one,
// and every query goes through the CD engine's device. Without a drive (or while the CD device
// cannot be opened) the device stays closed and every query answers as for an empty drive.

#include "base/TAVError.h"
#include "base/ZRTools.h"
#include "platform/app/Dialogs.h"
#include "platform/app/SysUtils.h"
#include "platform/media/MCICommands.h"
#include "platform/media/TMediaPlayer.h"
#include "playback/CDTrackEngine.h"
#include "playback/Player.h"

void TPlayer::OpenCDDrive() {
    if (!HasCDROMDrive()) return;
    TMediaPlayer* device = FCD->Device();
    device->SetFileName(GetFirstCDROMDrive(false));
    try {
        device->Open();
    } catch (const EMCIDeviceError&) {
        MessageBoxRequest box;
        box.Text = WrapTextAt(
            QStringLiteral("Tavelin cannot initialize CD Audio support. Either your CD-ROM drive "
                           "is not properly installed or too many applications currently use "
                           "your CD driver.\r\n\r\nIf you contact our technical support "
                           "department, please have the following information available:\r\n\r\n"
                           "Error description: ") +
                device->ErrorMessage() + QStringLiteral("\r\nError code: ") +
                QString::number(device->Error()),
            85);
        box.Type = mtWarning;
        box.Buttons = mbOK;
        FUser->Ask(box);
    }
    device->SetTimeFormat(tfMilliseconds);
}

void TPlayer::ShowInformation(const QString& Text) {
    MessageBoxRequest box;
    box.Text = Text;
    box.Type = mtInformation;
    box.Buttons = mbOK;
    FUser->Ask(box);
}

void TPlayer::LoadCDItem() {
    FCD->SetTrack(FTAVObject->Track);
    // A pause belongs to the item that was paused; the device is stopped either way.
    FCD->EndPause();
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
        // A play-list line may name any track of the disc, also one past its last: the item
        // cannot be played, and the user is told so as for a missing disc.
        ErrorOccurred = true;
        ShowInformation(u'"' + FTAVObject->Name + u'"' +
                        QStringLiteral(" could not be found on this CD."));
    } else {
        FCD->Load({0, QString(), FTAVObject->Track});
    }
}

bool TPlayer::CDPaused() const {
    return FCD && FCD->Paused();
}

bool TPlayer::IsCDPresent() {
    return FCD && FCD->IsCDPresent();
}

int TPlayer::GetCurrentTrack() {
    return FCD ? FCD->CurrentTrack() : -1;
}

int TPlayer::GetCDDeviceID() const {
    return FCD ? FCD->Device()->DeviceID() : 0;
}

int TPlayer::GetCurrentCDID() {
    CheckPointers(QStringLiteral("GetCurrentCDID"), true, true, true);
    if (!IsCDPresent()) return -1;
    const qint64 length = FCD->DiscLength();
    const int tracks = FCD->Tracks();
    return CDIdentity(length, tracks, FCD->Device()->TrackLength(1));
}

int CDIdentity(qint64 DiscLength, int Tracks, qint64 FirstTrackLength) {
    // 32-bit two's-complement arithmetic that wraps, as the identity is defined: identities
    // already stored in play lists and the CD database depend on it.
    return int(quint32(DiscLength) * quint32(Tracks) - quint32(FirstTrackLength));
}

int TPlayer::GetTracks() {
    CheckPointers(QStringLiteral("GetTracks"), true, true, true);
    return IsCDPresent() ? FCD->Tracks() : -1;
}

bool TPlayer::IsTrackWithinRange(int Track) {
    CheckPointers(QStringLiteral("IsTrackWithinRange"), Track != -1, true, true);
    if (Track == -1) Track = FTAVObject->Track;
    return FCD->IsTrackWithinRange(Track);
}

qint64 TPlayer::GetPositionOfCurrentTrack() {
    CheckPointers(QStringLiteral("GetPositionOfCurrentTrack"), false, true, true);
    return FCD->TrackStart(FTAVObject->Track, "GetPositionOfCurrentTrack");
}

qint64 TPlayer::GetLengthOfCurrentTrack() {
    CheckPointers(QStringLiteral("GetLengthOfCurrentTrack"), false, true, true);
    return FCD->TrackLength(FTAVObject->Track, "GetLengthOfCurrentTrack");
}

qint64 TPlayer::GetTrackLength(int CDID, int Track) {
    CheckPointers(QStringLiteral("GetTrackLength"), true, true, true);
    if (CDID != GetCurrentCDID()) return -1;
    if (!IsTrackWithinRange(Track))
        throw ETAVError(QStringLiteral("TPlayer.GetTrackLength: Track is out of bounds"));
    return FCD->Device()->TrackLength(Track);
}

void TPlayer::Eject() {
    CheckPointers(QStringLiteral("Eject"), true, true, true);
    mciSendCommand(GetCDDeviceID(), MCI_SET,
                   IsCDPresent() ? MCI_WAIT | MCI_SET_DOOR_OPEN : MCI_WAIT | MCI_SET_DOOR_CLOSED,
                   nullptr);
    if (FTAVObject && FTAVObject->Kind == mtCDTrack) {
        // The door ends the item, paused or not.
        FCD->EndPause();
        DoStateChange(psStopped, true);
    }
}

void TPlayer::CDWatchTimer() {
    if (!FCD || !FTAVObject || FTAVObject->Kind != mtCDTrack) return;
    FCD->WatchTrack();
}
