/*
 * Implements the MCI component by handing each command to one MCIDevice. Check turns the device's
 * results into Error, ErrorMessage and EMCIDeviceError. Completion notifications are posted
 * through a GuiCallGate, so OnNotify runs on the GUI thread after the command returned. Open
 * builds either a measuring device over the MediaLengthProbe or a device from CreateMCIDevice,
 * then wires its completion, advance and failure callbacks and registers a fresh device ID.
 * FPlayPending marks a Play that still owes its end notification, and EndPendingPlay settles it
 * with the reason the interrupting command gives.
 */
#include "platform/media/TMediaPlayer.h"

#include "platform/app/Application.h"
#include "platform/app/GuiThread.h"
#include "platform/app/SysUtils.h"
#include "platform/media/MCICommands.h"
#include "platform/media/MediaLengthProbe.h"

#include <QPointer>

namespace {

// Shared by every component; each successful Open takes the next value, so IDs start at 1 and 0
// can stand for closed.
int gLastDeviceID = 0;

// The file device of the measuring role: opening measures the file, and nothing stays open.
class MeasuredFileDevice : public MCIDevice {
public:
    // Keeps a reference to the component's probe; Wait is what the probe calls repeatedly while it
    // waits.
    MeasuredFileDevice(MediaLengthProbe& Probe, std::function<void()> Wait)
        : FProbe(Probe), FWait(std::move(Wait)) {}

    // The probe may be gone once Measure returns (a handler run while it waited freed it).
    MCIResult Open(const QString& Element, bool) override {
        const MediaLengthResult result = FProbe.Measure(Element, FWait);
        // A time-out and a cancel both become "not ready"; any other failed outcome falls to
        // "invalid file".
        switch (result.Outcome) {
        case MediaLengthResult::moMeasured:
            // The length is stored in the device, so Length keeps answering after the probe is
            // finished with.
            FLength = result.LengthMs;
            return MCIResult::Ok();
        case MediaLengthResult::moNotFound:
            return MCIResult::Fail(MCIERR_FILE_NOT_FOUND, result.Text);
        case MediaLengthResult::moTimedOut:
        case MediaLengthResult::moCancelled:
            return MCIResult::Fail(MCIERR_DEVICE_NOT_READY, result.Text);
        default:
            return MCIResult::Fail(MCIERR_INVALID_FILE, result.Text);
        }
    }
    void Close() override {}
    // Because Play always fails, a Play on a measuring component raises through Check.
    MCIResult Play(qint64, qint64) override { return MCIResult::Fail(MCIERR_UNSUPPORTED_FUNCTION); }
    MCIResult Pause() override { return MCIResult::Ok(); }
    MCIResult Resume() override { return MCIResult::Ok(); }
    MCIResult Stop() override { return MCIResult::Ok(); }
    // The measured device sits at 0, so only a seek to 0 succeeds.
    MCIResult Seek(qint64 Ms) override {
        return Ms == 0 ? MCIResult::Ok() : MCIResult::Fail(MCIERR_UNSUPPORTED_FUNCTION);
    }
    qint64 Position() const override { return 0; }
    qint64 Length() const override { return FLength; }
    TMPModes Mode() const override { return mpStopped; }

private:
    MediaLengthProbe& FProbe;
    std::function<void()> FWait;
    qint64 FLength = 0;
};

} // namespace

TMediaPlayer::TMediaPlayer(QObject* Owner)
    : QObject(Owner), FGate(std::make_unique<GuiCallGate>(this)),
      FMeasureTimeoutMs(MediaLengthProbe::kDefaultTimeoutMs) {}

TMediaPlayer::~TMediaPlayer() {
    // Cleared first so that a wait callback still running during destruction finds no handler to
    // call.
    OnMeasureWait = nullptr;
    if (FDevice) FDevice->Close();
}

void TMediaPlayer::SetMeasuring(bool Value) {
    if (Value == FMeasuring) return;
    // Any open device of the old role is closed before the role changes; the probe exists only
    // while measuring is on.
    Close();
    FMeasuring = Value;
    if (Value) {
        FProbe = std::make_unique<MediaLengthProbe>();
        FProbe->SetTimeoutMs(FMeasureTimeoutMs);
    } else {
        FProbe.reset();
    }
}

void TMediaPlayer::SetMeasureTimeoutMs(int Value) {
    // Values below 1 become 1, e.g. 0 or -5 give 1 ms; an existing probe takes the new value at
    // once.
    FMeasureTimeoutMs = qMax(1, Value);
    if (FProbe) FProbe->SetTimeoutMs(FMeasureTimeoutMs);
}

void TMediaPlayer::CancelMeasure() {
    if (FProbe) FProbe->Cancel();
}

void TMediaPlayer::SetTimeFormat(TMPTimeFormats Value) {
    FTimeFormat = Value;
}

void TMediaPlayer::Check(const MCIResult& result) {
    // Error and ErrorMessage are overwritten on success too (code 0), so they always describe the
    // last checked command.
    FError = result.Code;
    FErrorMessage = MCIErrorText(result.Code, result.Detail);
    if (result.Code != 0) throw EMCIDeviceError(FErrorMessage);
}

void TMediaPlayer::RequireOpen() {
    if (!FDevice) Check(MCIResult::Fail(MCIERR_INVALID_DEVICE_ID));
}

void TMediaPlayer::PostNotify(TMPNotifyValues value) {
    // NotifyValue is set just before the handler runs, so the handler reads the value of this
    // notification.
    FGate->Post([this, value] {
        FNotifyValue = value;
        if (OnNotify) OnNotify(this);
    });
}

void TMediaPlayer::EndPendingPlay(TMPNotifyValues value) {
    if (!FPlayPending) return;
    // Cleared before posting, so a second call, e.g. Close after Stop, posts nothing more.
    FPlayPending = false;
    PostNotify(value);
}

void TMediaPlayer::PlayCompleted(TMPNotifyValues value) {
    EndPendingPlay(value);
}

void TMediaPlayer::Open() {
    if (FDevice) Close();
    std::unique_ptr<MCIDevice> device;
    QPointer<TMediaPlayer> self(this);
    // The measuring device is used only with automatic device selection; other device types open
    // normally even while measuring.
    if (FMeasuring && FDeviceType == dtAutoSelect) {
        device = std::make_unique<MeasuredFileDevice>(*FProbe, [self] {
            if (self && self->OnMeasureWait) GuardHandler([&] { self->OnMeasureWait(self); });
        });
    } else {
        device = CreateMCIDevice(FDeviceType);
    }
    if (!device) Check(MCIResult::Fail(MCIERR_DEVICE_NOT_INSTALLED));
    // Copied because a wait handler may set another name while the file is measured; the name is
    // written back after the open.
    const QString fileName = FFileName;
    const MCIResult opened = device->Open(fileName, FShareable);
    // The component was destroyed during the wait: raise without touching any member.
    if (!self) throw EMCIDeviceError(MCIErrorText(MCIERR_DEVICE_NOT_READY, opened.Detail));
    // A handler run while the file was measured may have opened another one: this one is what
    // the caller asked for.
    if (FDevice) Close();
    FFileName = fileName;
    // Checked only after the earlier device is closed and the name restored, so a failed open
    // leaves the component closed with Error set.
    Check(opened);
    FDevice = std::move(device);
    FDevice->OnPlayCompleted = [this] { PlayCompleted(nvSuccessful); };
    FDevice->OnAdvanced = [this](quint64 key) {
        if (OnAdvanced) OnAdvanced(this, key);
    };
    FDevice->OnPlayFailed = [this](const MCIResult& result) {
        // Stored directly rather than through Check, so nothing raises on the streaming side; the
        // pending Play then reports nvFailure.
        FError = result.Code;
        FErrorMessage = MCIErrorText(result.Code, result.Detail);
        PlayCompleted(nvFailure);
    };
    FDeviceID = ++gLastDeviceID;
    RegisterMCIDevice(FDeviceID, this);
    // Start or end positions set before Open do not carry into the first Play.
    FStartPosSet = FEndPosSet = false;
    if (FNotify) PostNotify(nvSuccessful);
}

void TMediaPlayer::Close() {
    if (!FDevice) return;
    // A pending Play is reported as aborted; Error is then reset to 0, so Close never raises.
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
    // Cleared before RequireOpen, so the positions apply to this one call even when it raises; -1
    // stands for the current position or the end.
    FStartPosSet = FEndPosSet = false;
    RequireOpen();
    EndPendingPlay(nvSuperseded);
    Check(FDevice->Play(from, to));
    // With Notify off nothing is pending, so the end of this play posts nothing.
    FPlayPending = FNotify;
}

void TMediaPlayer::Pause() {
    RequireOpen();
    // Toggles: playing pauses, paused resumes, any other mode does nothing and leaves Error as it
    // was.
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
    if (FDevice->Mode() != mpPaused) {
        // Resuming a device that is not paused counts as success: Error becomes 0 without calling
        // the device.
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

void TMediaPlayer::SetQueue(const MediaQueue& Files) {
    // Without an open device the queue is dropped, so it has to be set after Open.
    if (FDevice) FDevice->SetQueue(Files);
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
    // These answer the error number instead of raising, and leave Error and ErrorMessage
    // untouched.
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
