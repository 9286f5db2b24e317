/*
 * Wraps one CdAudioEngine per opened device and turns what it reports into MCI results. Open
 * builds the engine for the named drive or image and routes the engine's finish callback to
 * OnPlayCompleted or OnPlayFailed. Close drops the engine. Commands that act on the drive first
 * check for an engine and fail with an invalid device id when none is open. Length, track figures
 * and seek limits come from a fresh read of the table of contents on each call, so they follow
 * whatever disc is in the drive at that moment.
 */
#include "platform/mediamodule/MCICDAudioDevice.h"

#include <QFileInfo>

MCICDAudioDevice::~MCICDAudioDevice() {
    Close();
}

// Several engine errors share one MCI code; for example DataTrack, ReadFailed and SoundFailed all
// become a hardware error.
MCIResult MCIResultFromCdError(CdAudioEngine::TError Error, const QString& Text) {
    switch (Error) {
    case CdAudioEngine::TError::None:
        return MCIResult::Ok();
    case CdAudioEngine::TError::NoMedium:
        return MCIResult::Fail(MCIERR_DEVICE_NOT_READY, Text);
    case CdAudioEngine::TError::OutOfRange:
        return MCIResult::Fail(MCIERR_OUTOFRANGE, Text);
    case CdAudioEngine::TError::DataTrack:
    case CdAudioEngine::TError::ReadFailed:
    case CdAudioEngine::TError::SoundFailed:
        return MCIResult::Fail(MCIERR_HARDWARE, Text);
    }
    // Reached only for a value outside the listed enumerators.
    return MCIResult::Fail(MCIERR_INTERNAL, Text);
}

MCIResult MCICDAudioDevice::Open(const QString& Element, bool Shareable) {
    (void)Shareable; // several programs may read a drive at once here
    // Closing first means a reopen drops any earlier engine before the new one is made.
    Close();
    // An empty name or a missing path fails before any engine exists, so the device stays closed.
    if (Element.isEmpty() || !QFileInfo::exists(Element))
        return MCIResult::Fail(MCIERR_INVALID_DEVICE_NAME, Element);
    FEngine = std::make_unique<CdAudioEngine>(Element);
    // The lambda captures this; the engine that holds it is owned by the device and is reset in
    // Close and in the destructor.
    FEngine->SetOnFinished([this](CdAudioEngine::TError error, const QString& text) {
        if (error == CdAudioEngine::TError::None) {
            if (OnPlayCompleted) OnPlayCompleted();
        } else if (OnPlayFailed) {
            OnPlayFailed(MCIResultFromCdError(error, text));
        }
    });
    return MCIResult::Ok();
}

void MCICDAudioDevice::Close() {
    FEngine.reset();
}

std::optional<CdToc> MCICDAudioDevice::Toc() const {
    return FEngine ? FEngine->Drive().ReadToc() : std::nullopt;
}

MCIResult MCICDAudioDevice::Play(qint64 FromMs, qint64 ToMs) {
    if (!FEngine) return MCIResult::Fail(MCIERR_INVALID_DEVICE_ID);
    // A negative start reads the engine's own position, which is how a Play after Pause (a stop)
    // goes on.
    const qint64 from = FromMs < 0 ? FEngine->Position() : FromMs;
    QString text;
    // The engine takes int milliseconds, so values are clamped: 3000000000 becomes INT_MAX. Any
    // negative end is passed as -1.
    const CdAudioEngine::TError error =
        FEngine->Play(static_cast<int>(std::min<qint64>(from, INT_MAX)),
                      ToMs < 0 ? -1 : static_cast<int>(std::min<qint64>(ToMs, INT_MAX)), &text);
    return MCIResultFromCdError(error, text);
}

MCIResult MCICDAudioDevice::Pause() {
    // There is no separate paused state; Pause only stops the engine, and Mode then answers
    // stopped.
    return Stop();
}

MCIResult MCICDAudioDevice::Resume() {
    // Never paused, so there is nothing to resume.
    return MCIResult::Ok();
}

MCIResult MCICDAudioDevice::Stop() {
    if (!FEngine) return MCIResult::Fail(MCIERR_INVALID_DEVICE_ID);
    FEngine->Stop();
    return MCIResult::Ok();
}

MCIResult MCICDAudioDevice::Seek(qint64 Ms) {
    if (!FEngine) return MCIResult::Fail(MCIERR_INVALID_DEVICE_ID);
    // With no table of contents the seek fails as not ready, with the engine's own text for a
    // missing medium.
    const std::optional<CdToc> toc = Toc();
    if (!toc)
        return MCIResultFromCdError(CdAudioEngine::TError::NoMedium,
                                    CdAudioEngine::ErrorText(CdAudioEngine::TError::NoMedium));
    // The valid range runs from 0 up to and including the lead-out, which is converted from frames
    // to milliseconds.
    if (Ms < 0 || Ms > CdToc::FramesToMs(toc->LeadOutFrame))
        return MCIResult::Fail(MCIERR_OUTOFRANGE);
    FEngine->Seek(static_cast<int>(Ms));
    return MCIResult::Ok();
}

qint64 MCICDAudioDevice::Position() const {
    return FEngine ? FEngine->Position() : 0;
}

qint64 MCICDAudioDevice::Length() const {
    const std::optional<CdToc> toc = Toc();
    return toc ? toc->LengthMs() : 0;
}

TMPModes MCICDAudioDevice::Mode() const {
    // Without an engine this answers not ready; with one it answers only playing or stopped.
    if (!FEngine) return mpNotReady;
    return FEngine->IsPlaying() ? mpPlaying : mpStopped;
}

int MCICDAudioDevice::Tracks() const {
    const std::optional<CdToc> toc = Toc();
    return toc ? toc->TrackCount() : 0;
}

qint64 MCICDAudioDevice::TrackLength(int Track) const {
    const std::optional<CdToc> toc = Toc();
    // Negative figures from the table are clamped to 0, as are the answers for a closed device or
    // a missing disc.
    return toc ? std::max(toc->TrackLengthMs(Track), 0) : 0;
}

qint64 MCICDAudioDevice::TrackPosition(int Track) const {
    const std::optional<CdToc> toc = Toc();
    return toc ? std::max(toc->TrackStartMs(Track), 0) : 0;
}

MCIResult MCICDAudioDevice::MediaPresent(bool* Present) {
    if (!FEngine) return MCIResult::Fail(MCIERR_INVALID_DEVICE_ID);
    // The drive is asked only when Present is non-null.
    if (Present) *Present = FEngine->Drive().MediaPresent();
    return MCIResult::Ok();
}

MCIResult MCICDAudioDevice::CurrentTrack(int* Track) {
    if (!FEngine) return MCIResult::Fail(MCIERR_INVALID_DEVICE_ID);
    const int track = FEngine->CurrentTrack();
    // A negative track means the engine has none to report; *Track is then left untouched.
    if (track < 0) return MCIResult::Fail(MCIERR_DEVICE_NOT_READY);
    if (Track) *Track = track;
    return MCIResult::Ok();
}

MCIResult MCICDAudioDevice::SetDoor(bool Open) {
    if (!FEngine) return MCIResult::Fail(MCIERR_INVALID_DEVICE_ID);
    QString error;
    // The engine's failure text is carried into the hardware error.
    const bool done = Open ? FEngine->OpenDoor(&error) : FEngine->CloseDoor(&error);
    return done ? MCIResult::Ok() : MCIResult::Fail(MCIERR_HARDWARE, error);
}
