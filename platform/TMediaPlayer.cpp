/*
 * Drives one MCIDevice made by CreateMCIDevice and turns its results into exceptions and
 * notifications. Each command passes its result through Check, which records the code and its text
 * and throws EMCIDeviceError when the code is non-zero. With FNotify set, commands post OnNotify
 * through FGate. A Play leaves FPlayPending set; the next command that interrupts it ends it with
 * nvSuperseded or nvAborted, and the device's completion callbacks end it with nvSuccessful or
 * nvFailure. StartPos and EndPos apply to the next Play only.
 */
#include "platform/TMediaPlayer.h"

#include "platform/Application.h"
#include "platform/GuiThread.h"
#include "platform/MCICommands.h"
#include "platform/SysUtils.h"

namespace {
// Shared by every instance; each Open takes the next number, 1, 2, 3 and on.
int gLastDeviceID = 0;
}

TMediaPlayer::TMediaPlayer(QObject* Owner)
    : QObject(Owner), FGate(std::make_unique<GuiCallGate>(this)) {}

TMediaPlayer::~TMediaPlayer() {
    if (FDevice) FDevice->Close();
}

void TMediaPlayer::SetTimeFormat(TMPTimeFormats Value) {
    FTimeFormat = Value;
}

// A successful result is recorded too, so each command that passes clears the previous error.
void TMediaPlayer::Check(const MCIResult& result) {
    FError = result.Code;
    FErrorMessage = MCIErrorText(result.Code, result.Detail);
    if (result.Code != 0) throw EMCIDeviceError(FErrorMessage);
}

void TMediaPlayer::RequireOpen() {
    if (!FDevice) Check(MCIResult::Fail(MCIERR_INVALID_DEVICE_ID));
}

void TMediaPlayer::PostNotify(TMPNotifyValues value) {
    FGate->Post([this, value] {
        // The value is stored inside the posted call, right before OnNotify reads it, so the
        // handler sees the value of its own notification.
        FNotifyValue = value;
        if (OnNotify) OnNotify(this);
    });
}

void TMediaPlayer::EndPendingPlay(TMPNotifyValues value) {
    // The flag is cleared before posting, so each play is reported at most once.
    if (!FPlayPending) return;
    FPlayPending = false;
    PostNotify(value);
}

void TMediaPlayer::PlayCompleted(TMPNotifyValues value) {
    EndPendingPlay(value);
}

void TMediaPlayer::Open() {
    if (FDevice) Close();
    std::unique_ptr<MCIDevice> device = CreateMCIDevice(FDeviceType);
    // Check throws here, so a null device is never dereferenced.
    if (!device) Check(MCIResult::Fail(MCIERR_DEVICE_NOT_INSTALLED));
    Check(device->Open(FFileName, FShareable));
    // Kept only after Open succeeded; a failed open leaves the player closed.
    FDevice = std::move(device);
    FDevice->OnPlayCompleted = [this] { PlayCompleted(nvSuccessful); };
    FDevice->OnPlayFailed = [this](const MCIResult& result) {
        // Records the error as Check would, but without throwing, then reports nvFailure for the
        // pending play.
        FError = result.Code;
        FErrorMessage = MCIErrorText(result.Code, result.Detail);
        PlayCompleted(nvFailure);
    };
    FDeviceID = ++gLastDeviceID;
    RegisterMCIDevice(FDeviceID, this);
    // Positions set before this open are dropped.
    FStartPosSet = FEndPosSet = false;
    if (FNotify) PostNotify(nvSuccessful);
}

void TMediaPlayer::Close() {
    if (!FDevice) return;
    // A pending play is reported as aborted before the device goes.
    EndPendingPlay(nvAborted);
    FDevice->Close();
    FDevice.reset();
    UnregisterMCIDevice(FDeviceID);
    FDeviceID = 0;
    FError = 0;
    FErrorMessage.clear();
}

void TMediaPlayer::Play() {
    const qint64 from = FStartPosSet ? FStartPos : -1;
    const qint64 to = FEndPosSet ? FEndPos : -1;
    // The flags are cleared before RequireOpen, so a Play that throws still uses them up; -1 tells
    // the device that no position was set.
    FStartPosSet = FEndPosSet = false;
    RequireOpen();
    // A play still pending is reported as superseded by this one.
    EndPendingPlay(nvSuperseded);
    Check(FDevice->Play(from, to));
    // Reached only when the device accepted the play, so a failed Play leaves nothing pending.
    FPlayPending = FNotify;
}

void TMediaPlayer::Pause() {
    RequireOpen();
    // Pause toggles: playing pauses, paused resumes, and any other mode does nothing.
    switch (FDevice->Mode()) {
    case mpPlaying:
        EndPendingPlay(nvAborted);
        Check(FDevice->Pause());
        if (FNotify) PostNotify(nvSuccessful);
        break;
    case mpPaused:
        Resume();
        break;
    default:
        break;
    }
}

void TMediaPlayer::Resume() {
    RequireOpen();
    // When not paused, Check with an OK result only clears the recorded error.
    if (FDevice->Mode() != mpPaused) {
        Check(MCIResult::Ok());
        return;
    }
    Check(FDevice->Resume());
    // The resumed play command goes on toward its end and reports it.
    FPlayPending = FNotify;
}

void TMediaPlayer::Stop() {
    RequireOpen();
    EndPendingPlay(nvAborted);
    Check(FDevice->Stop());
    if (FNotify) PostNotify(nvSuccessful);
}

void TMediaPlayer::SetStartPos(qint64 Value) {
    FStartPos = Value;
    FStartPosSet = true;
}

void TMediaPlayer::SetEndPos(qint64 Value) {
    FEndPos = Value;
    FEndPosSet = true;
}

qint64 TMediaPlayer::Position() const {
    return FDevice ? FDevice->Position() : 0;
}

void TMediaPlayer::SetPosition(qint64 Value) {
    RequireOpen();
    EndPendingPlay(nvAborted);
    Check(FDevice->Seek(Value));
    if (FNotify) PostNotify(nvSuccessful);
}

qint64 TMediaPlayer::Length() const {
    return FDevice ? FDevice->Length() : 0;
}

TMPModes TMediaPlayer::Mode() const {
    return FDevice ? FDevice->Mode() : mpNotReady;
}

int TMediaPlayer::Tracks() const {
    return FDevice ? FDevice->Tracks() : 0;
}

qint64 TMediaPlayer::TrackLength(int Track) const {
    return FDevice ? FDevice->TrackLength(Track) : 0;
}

qint64 TMediaPlayer::TrackPosition(int Track) const {
    return FDevice ? FDevice->TrackPosition(Track) : 0;
}

int TMediaPlayer::StatusMediaPresent(bool* Present) {
    // The status calls return the device's code without throwing and without touching FError.
    if (!FDevice) return MCIERR_INVALID_DEVICE_ID;
    return FDevice->MediaPresent(Present).Code;
}

int TMediaPlayer::StatusCurrentTrack(int* Track) {
    if (!FDevice) return MCIERR_INVALID_DEVICE_ID;
    return FDevice->CurrentTrack(Track).Code;
}

int TMediaPlayer::SetDoorOpen(bool Open) {
    if (!FDevice) return MCIERR_INVALID_DEVICE_ID;
    return FDevice->SetDoor(Open).Code;
}
