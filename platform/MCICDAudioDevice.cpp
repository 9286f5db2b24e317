/*
 * Plays audio CDs through a CdAudioEngine behind an MCI-style device interface. Open binds one
 * engine to a drive path, and the commands that need it fail with an invalid device id while there
 * is none. Engine errors become MCI results through MCIResultFromCdError. Disc facts come from the
 * drive's ReadToc on each query and are 0 when there is no engine or no table. The engine's finish
 * handler reports playback ending through OnPlayCompleted or OnPlayFailed.
 */
#include "platform/MCICDAudioDevice.h"

#include <QFileInfo>

TMCICDAudioDevice::~TMCICDAudioDevice() {
    Close();
}

// No disc means not ready, a position past the disc is out of range, and a data track, failed read
// or failed sound output is a hardware error.
TMCIResult MCIResultFromCdError(CdAudioEngine::TError Error, const QString& Text) {
    switch (Error) {
    case CdAudioEngine::TError::None:
        return TMCIResult::Ok();
    case CdAudioEngine::TError::NoMedium:
        return TMCIResult::Fail(MCIERR_DEVICE_NOT_READY, Text);
    case CdAudioEngine::TError::OutOfRange:
        return TMCIResult::Fail(MCIERR_OUTOFRANGE, Text);
    case CdAudioEngine::TError::DataTrack:
    case CdAudioEngine::TError::ReadFailed:
    case CdAudioEngine::TError::SoundFailed:
        return TMCIResult::Fail(MCIERR_HARDWARE, Text);
    }
    // A value outside the listed cases falls through to an internal error.
    return TMCIResult::Fail(MCIERR_INTERNAL, Text);
}

TMCIResult TMCICDAudioDevice::Open(const QString& Element, bool Shareable) {
    (void)Shareable; // several programs may read a drive at once here
    // Closing first means a failed open leaves no engine from an earlier open behind.
    Close();
    if (Element.isEmpty() || !QFileInfo::exists(Element))
        return TMCIResult::Fail(MCIERR_INVALID_DEVICE_NAME, Element);
    FEngine = std::make_unique<CdAudioEngine>(Element);
    // A clean finish goes to OnPlayCompleted and an error, mapped to an MCI result, goes to
    // OnPlayFailed; either callback may be unset.
    FEngine->SetOnFinished([this](CdAudioEngine::TError error, const QString& text) {
        if (error == CdAudioEngine::TError::None) {
            if (OnPlayCompleted) OnPlayCompleted();
        } else if (OnPlayFailed) {
            OnPlayFailed(MCIResultFromCdError(error, text));
        }
    });
    return TMCIResult::Ok();
}

void TMCICDAudioDevice::Close() {
    FEngine.reset();
}

std::optional<CdToc> TMCICDAudioDevice::Toc() const {
    return FEngine ? FEngine->Drive().ReadToc() : std::nullopt;
}

TMCIResult TMCICDAudioDevice::Play(qint64 FromMs, qint64 ToMs) {
    if (!FEngine) return TMCIResult::Fail(MCIERR_INVALID_DEVICE_ID);
    // A negative FromMs plays from the engine's current position, and a negative ToMs passes -1 to
    // the engine. Both are clamped to INT_MAX because the engine takes int milliseconds:
    // 3,000,000,000 becomes 2,147,483,647.
    const qint64 from = FromMs < 0 ? FEngine->Position() : FromMs;
    QString text;
    const CdAudioEngine::TError error =
        FEngine->Play(static_cast<int>(std::min<qint64>(from, INT_MAX)),
                      ToMs < 0 ? -1 : static_cast<int>(std::min<qint64>(ToMs, INT_MAX)), &text);
    return MCIResultFromCdError(error, text);
}

// Pausing is a stop, so Mode then reports stopped rather than paused.
TMCIResult TMCICDAudioDevice::Pause() {
    return Stop();
}

TMCIResult TMCICDAudioDevice::Resume() {
    // Never paused, so there is nothing to resume.
    return TMCIResult::Ok();
}

TMCIResult TMCICDAudioDevice::Stop() {
    if (!FEngine) return TMCIResult::Fail(MCIERR_INVALID_DEVICE_ID);
    FEngine->Stop();
    return TMCIResult::Ok();
}

TMCIResult TMCICDAudioDevice::Seek(qint64 Ms) {
    if (!FEngine) return TMCIResult::Fail(MCIERR_INVALID_DEVICE_ID);
    const std::optional<CdToc> toc = Toc();
    // With no table the seek fails as NoMedium, with the engine's own text for that error.
    if (!toc)
        return MCIResultFromCdError(CdAudioEngine::TError::NoMedium,
                                    CdAudioEngine::ErrorText(CdAudioEngine::TError::NoMedium));
    // Ms must lie between 0 and the lead-out frame turned into milliseconds, which also keeps the
    // int cast below in range.
    if (Ms < 0 || Ms > CdToc::FramesToMs(toc->LeadOutFrame))
        return TMCIResult::Fail(MCIERR_OUTOFRANGE);
    FEngine->Seek(static_cast<int>(Ms));
    return TMCIResult::Ok();
}

qint64 TMCICDAudioDevice::Position() const {
    return FEngine ? FEngine->Position() : 0;
}

qint64 TMCICDAudioDevice::Length() const {
    const std::optional<CdToc> toc = Toc();
    return toc ? toc->LengthMs() : 0;
}

TMPModes TMCICDAudioDevice::Mode() const {
    if (!FEngine) return mpNotReady;
    return FEngine->IsPlaying() ? mpPlaying : mpStopped;
}

int TMCICDAudioDevice::Tracks() const {
    const std::optional<CdToc> toc = Toc();
    return toc ? toc->TrackCount() : 0;
}

qint64 TMCICDAudioDevice::TrackLength(int Track) const {
    const std::optional<CdToc> toc = Toc();
    // A negative track length or start from the table becomes 0.
    return toc ? std::max(toc->TrackLengthMs(Track), 0) : 0;
}

qint64 TMCICDAudioDevice::TrackPosition(int Track) const {
    const std::optional<CdToc> toc = Toc();
    return toc ? std::max(toc->TrackStartMs(Track), 0) : 0;
}

TMCIResult TMCICDAudioDevice::MediaPresent(bool* Present) {
    if (!FEngine) return TMCIResult::Fail(MCIERR_INVALID_DEVICE_ID);
    // Present may be null; the call then only confirms that an engine exists.
    if (Present) *Present = FEngine->Drive().MediaPresent();
    return TMCIResult::Ok();
}

TMCIResult TMCICDAudioDevice::CurrentTrack(int* Track) {
    if (!FEngine) return TMCIResult::Fail(MCIERR_INVALID_DEVICE_ID);
    const int track = FEngine->CurrentTrack();
    // A negative track from the engine means none is known; Track is left untouched on failure.
    if (track < 0) return TMCIResult::Fail(MCIERR_DEVICE_NOT_READY);
    if (Track) *Track = track;
    return TMCIResult::Ok();
}

TMCIResult TMCICDAudioDevice::SetDoor(bool Open) {
    if (!FEngine) return TMCIResult::Fail(MCIERR_INVALID_DEVICE_ID);
    QString error;
    const bool done = Open ? FEngine->OpenDoor(&error) : FEngine->CloseDoor(&error);
    // A door failure carries the engine's error text.
    return done ? TMCIResult::Ok() : TMCIResult::Fail(MCIERR_HARDWARE, error);
}
