/*
 * Drives a hidden MCI CD-audio player for one track at a time. Load sets the play window to the
 * track's start and end, and Play, Pause, Stop and Seek command the device. The player's watch
 * calls WatchTrack to stop a track that plays past its end. FPaused stands in for the paused mode
 * the device lacks, and every start clears it. Position and duration are measured from the track's
 * start, through TrackStart and TrackLength, which check the disc and the range first.
 */
#include "playback/CDTrackEngine.h"

#include "base/TAVError.h"
#include "platform/app/SysUtils.h"
#include "platform/media/FileEngines.h"
#include "platform/media/MCICommands.h"
#include "platform/media/TMediaPlayer.h"

CDTrackEngine::CDTrackEngine() : FDevice(std::make_unique<TMediaPlayer>()) {
    FDevice->SetVisible(false);
    // Every device completion becomes Completed, which the player answers by polling the state.
    FDevice->OnNotify = [this](QObject*) { emit Completed(); };
    FDevice->SetDeviceType(dtCDAudio);
    FDevice->SetShareable(true);
}

CDTrackEngine::~CDTrackEngine() {
    // Cut the callback first, so no completion can reach an engine that is being destroyed.
    FDevice->OnNotify = nullptr;
}

bool CDTrackEngine::Load(const EngineItem& Item) {
    // A pause belongs to the item that was paused; the device is stopped either way.
    FPaused = false;
    FTrack = Item.Track;
    const qint64 start = FDevice->TrackPosition(FTrack);
    FDevice->SetStartPos(start);
    // For example, a track starting at 120000 ms and lasting 180000 ms plays from 120000 to
    // 300000.
    FDevice->SetEndPos(start + FDevice->TrackLength(FTrack));
    return true;
}

bool CDTrackEngine::Play() {
    FDevice->Play();
    // Whatever starts the device ends a pause: otherwise an item loaded or sought after a pause
    // would report paused while it plays.
    FPaused = false;
    emit StateReported(EngineState::Playing);
    return true;
}

void CDTrackEngine::Pause() {
    FDevice->Pause();
    FPaused = true;
}

// A paused track is resumed first (which reports playing); the stop itself is reported by the
// device's completion.
void CDTrackEngine::Stop() {
    if (FPaused) Play();
    // Notify is turned on before the pause so the device reports completion, and that completion
    // is how the player learns of the stop.
    FDevice->SetNotify(true);
    FDevice->Pause();
}

void CDTrackEngine::Seek(qint64 Ms) {
    FDevice->Pause();
    const qint64 start = TrackStart(FTrack, "GetPositionOfCurrentTrack");
    // Ms is measured within the track: Ms 5000 in a track that starts at 120000 starts the device
    // at 125000.
    FDevice->SetStartPos(Ms + start);
    FDevice->SetEndPos(start + TrackLength(FTrack, "GetLengthOfCurrentTrack"));
    FDevice->Play();
    FPaused = false;
}

EngineState CDTrackEngine::State() {
    // FPaused is checked first because a paused device reports its stopped mode.
    return FPaused ? EngineState::Paused : EngineStateOfMCIMode(FDevice->Mode());
}

qint64 CDTrackEngine::PositionMs() {
    return FDevice->Position() - TrackStart(FTrack, "GetPositionOfCurrentTrack");
}

qint64 CDTrackEngine::DurationMs() {
    return TrackLength(FTrack, "GetLengthOfCurrentTrack");
}

void CDTrackEngine::WatchTrack() {
    if (FDevice->Mode() != mpPlaying) return;
    // A CurrentTrack of -1 (unknown) also differs from FTrack, so it stops the track as well.
    if (CurrentTrack() != FTrack) Stop();
}

bool CDTrackEngine::IsCDPresent() const {
    MCIStatusParms parms;
    parms.dwItem = MCI_STATUS_MEDIA_PRESENT;
    return mciSendCommand(FDevice->DeviceID(), MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM, &parms) ==
               0 &&
           parms.dwReturn == 1;
}

int CDTrackEngine::CurrentTrack() const {
    MCIStatusParms parms;
    parms.dwItem = MCI_STATUS_CURRENT_TRACK;
    if (mciSendCommand(FDevice->DeviceID(), MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM, &parms) != 0)
        return -1;
    return int(parms.dwReturn);
}

int CDTrackEngine::Tracks() const {
    return FDevice->Tracks();
}

qint64 CDTrackEngine::DiscLength() const {
    return FDevice->Length();
}

bool CDTrackEngine::IsTrackWithinRange(int Track) const {
    if (!IsCDPresent()) return false;
    // Tracks above 255 are refused even when the device reports more.
    return Track >= 1 && Track <= FDevice->Tracks() && Track <= 255;
}

qint64 CDTrackEngine::TrackStart(int Track, const char* Routine) const {
    // Without a disc this returns -1 before the range check, so an empty drive raises nothing.
    if (!IsCDPresent()) return -1;
    if (!IsTrackWithinRange(Track))
        throw ETAVError(QStringLiteral("TPlayer.") + QLatin1String(Routine) +
                        QStringLiteral(": FTAVObject.Track is out of bounds"));
    return FDevice->TrackPosition(Track);
}

qint64 CDTrackEngine::TrackLength(int Track, const char* Routine) const {
    if (!IsCDPresent()) return -1;
    if (!IsTrackWithinRange(Track))
        throw ETAVError(QStringLiteral("TPlayer.") + QLatin1String(Routine) +
                        QStringLiteral(": FTAVObject.Track is out of bounds"));
    return FDevice->TrackLength(Track);
}
