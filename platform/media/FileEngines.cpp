/*
 * Adapts the two file players to the PlayerEngine interface: MCIFileEngine drives a TMediaPlayer
 * it owns, while MediaControlEngine drives a TMSMediaPlayer held through a QPointer, because the
 * control belongs to its window and may be deleted first. Each constructor routes the player's
 * callbacks into the engine's signals, and each destructor clears them again. Times leave both
 * engines as milliseconds, and the control's seconds pass through SecondsToMs.
 */
#include "platform/media/FileEngines.h"

#include "platform/app/SysUtils.h"
#include "platform/media/MCICommands.h"
#include "platform/media/TMSMediaPlayer.h"
#include "platform/media/TMediaPlayer.h"

#include <cmath>

// Rounds to the nearest millisecond rather than truncating: 2.0004 s gives 2000.4 and then 2000,
// while 0.9996 s gives 999.6 and then 1000.
qint64 SecondsToMs(double Seconds) {
    return qint64(std::nearbyint(Seconds * 1000.0));
}

// An open device that is not playing counts as stopped; not ready, recording and seeking fall to
// Other.
EngineState EngineStateOfMCIMode(int Mode) {
    switch (Mode) {
    case mpStopped:
    case mpOpen:
        return EngineState::Stopped;
    case mpPlaying:
        return EngineState::Playing;
    case mpPaused:
        return EngineState::Paused;
    default:
        return EngineState::Other;
    }
}

EngineState EngineStateOfControl(int State) {
    switch (State) {
    case mpsStopped:
        return EngineState::Stopped;
    case mpsPaused:
        return EngineState::Paused;
    case mpsPlaying:
        return EngineState::Playing;
    default:
        return EngineState::Other;
    }
}

// --- The MCI file device -----------------------------------------------------------------------

MCIFileEngine::MCIFileEngine() : FDevice(std::make_unique<TMediaPlayer>()) {
    FDevice->SetVisible(false);
    FDevice->SetDeviceType(dtAutoSelect);
    FDevice->OnNotify = [this](QObject*) { emit Completed(); };
    FDevice->OnAdvanced = [this](QObject*, quint64 key) { emit Advanced(key); };
}

MCIFileEngine::~MCIFileEngine() {
    // FDevice is destroyed only after this body, so the callbacks are cleared first; anything the
    // device reports while it is torn down no longer emits on this engine.
    FDevice->OnNotify = nullptr;
    FDevice->OnAdvanced = nullptr;
}

bool MCIFileEngine::Load(const EngineItem& Item) {
    FDevice->SetFileName(Item.FileName);
    bool opened = true;
    try {
        FDevice->Open();
    } catch (const EMCIDeviceError&) {
        opened = false;
    }
    // Set whether or not the open succeeded, so that Position and Length read as milliseconds,
    // which PositionMs and DurationMs pass on unchanged.
    FDevice->SetTimeFormat(tfMilliseconds);
    if (!opened) emit Failed(FDevice->ErrorMessage(), FDevice->Error());
    return opened;
}

void MCIFileEngine::Close() {
    FDevice->Close();
}

bool MCIFileEngine::Play() {
    FDevice->Play();
    emit StateReported(EngineState::Playing);
    return true;
}

void MCIFileEngine::Pause() {
    FDevice->Pause();
}

void MCIFileEngine::Stop() {
    FDevice->Stop();
    emit StateReported(EngineState::Stopped);
}

// The device's seek stops it; a seek of the player plays on from the new place.
void MCIFileEngine::Seek(qint64 Ms) {
    // Ms becomes the start of the next play command, and the closing Play means an engine that was
    // paused is playing after a seek.
    FDevice->Pause();
    FDevice->SetStartPos(Ms);
    FDevice->Play();
}

EngineState MCIFileEngine::State() {
    return EngineStateOfMCIMode(FDevice->Mode());
}

qint64 MCIFileEngine::PositionMs() {
    return FDevice->Position();
}

qint64 MCIFileEngine::DurationMs() {
    return FDevice->Length();
}

void MCIFileEngine::SetQueue(const MediaQueue& Items) {
    FDevice->SetQueue(Items);
}

// --- The media player control ------------------------------------------------------------------

MediaControlEngine::MediaControlEngine(TMSMediaPlayer* Control) : FControl(Control) {
    Control->OnError = [this](QObject*) {
        if (FControl && FControl->HasError())
            emit Failed(FControl->ErrorDescription(), FControl->ErrorCode());
    };
    Control->OnWarning = [this](QObject*, int, int, const QString& Description) {
        emit Warning(Description);
    };
    Control->OnPlayStateChange = [this](QObject*, int, int NewState) {
        emit StateReported(EngineStateOfControl(NewState));
    };
    Control->OnAdvanced = [this](QObject*, quint64 Key) { emit Advanced(Key); };
}

MediaControlEngine::~MediaControlEngine() {
    // The QPointer reads null once the window has deleted the control, and then there is nothing
    // to detach.
    if (!FControl) return;
    FControl->OnError = nullptr;
    FControl->OnWarning = nullptr;
    FControl->OnPlayStateChange = nullptr;
    FControl->OnAdvanced = nullptr;
}

bool MediaControlEngine::Load(const EngineItem& Item) {
    // A file that cannot be opened reports its error through the control's event.
    FControl->SetFileName(Item.FileName);
    return FControl && !FControl->HasError();
}

void MediaControlEngine::Close() {
    if (!FControl) return;
    try {
        // An empty file name unloads the control; any exception from it is swallowed, so Close
        // never throws.
        FControl->SetFileName(QString());
    } catch (...) {
    }
}

bool MediaControlEngine::Play() {
    try {
        FControl->Play();
    } catch (...) {
        return false;
    }
    return true;
}

void MediaControlEngine::Pause() {
    FControl->Pause();
}

void MediaControlEngine::Stop() {
    FControl->Stop();
    // Stop also goes through Close, so after it no file stays loaded in the control.
    Close();
}

// The play state stays as it was.
void MediaControlEngine::Seek(qint64 Ms) {
    // The control takes seconds: 1500 ms becomes 1.5.
    FControl->SetCurrentPosition(double(Ms) / 1000.0);
}

EngineState MediaControlEngine::State() {
    return FControl ? EngineStateOfControl(FControl->PlayState()) : EngineState::Other;
}

qint64 MediaControlEngine::PositionMs() {
    return SecondsToMs(FControl->CurrentPosition());
}

qint64 MediaControlEngine::DurationMs() {
    // Gives 0, not -1, while the control has no valid duration.
    return FControl->IsDurationValid() ? SecondsToMs(FControl->Duration()) : 0;
}

void MediaControlEngine::SetQueue(const MediaQueue& Items) {
    if (FControl) FControl->SetQueue(Items);
}

double MediaControlEngine::Rate() const {
    return FControl ? FControl->Rate() : 1.0;
}

void MediaControlEngine::SetRate(double Value) {
    if (FControl) FControl->SetRate(Value);
}

bool MediaControlEngine::ShowsPictureInControl() {
    return FControl && FControl->ImageSourceWidth() > 0;
}

void MediaControlEngine::ReleaseFile(QString& FileName, double& Position) {
    // Position is written only when the control was playing, and otherwise keeps the caller's
    // value; the file is closed either way, so it is no longer held open.
    FileName = FControl->FileName();
    if (FControl->PlayState() == mpsPlaying) {
        Position = FControl->CurrentPosition();
        FControl->Stop();
    }
    Close();
}

void MediaControlEngine::RelockFile(const QString& FileName, double Position) {
    // An empty name leaves the control as it is; a nonzero Position seeks there and plays, so a
    // Position of 0 reopens the file without playing.
    if (!FileName.isEmpty()) FControl->SetFileName(FileName);
    if (Position != 0) {
        FControl->SetCurrentPosition(Position);
        FControl->Play();
    }
}
