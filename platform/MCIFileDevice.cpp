/*
 * Plays media files through a TGstPlayback behind an MCI-style device interface, keeping its own
 * mode, length and a held position that answers whenever the pipeline cannot. Open loads the file
 * within a time limit and only then keeps the playback and wires its end, error and frame
 * callbacks to this device. Play, Pause, Resume, Stop and Seek move the mode among not ready,
 * stopped, playing and paused; EndOfStream and Failed bring playback back to stopped and report
 * through OnPlayCompleted or OnPlayFailed. The first play of a stream with video opens a window
 * that shows its frames.
 */
#include "platform/MCIFileDevice.h"

#include "platform/GstPlayback.h"
#include "platform/VideoFrameView.h"

#include <QFileInfo>

namespace {
// GStreamer's resource error codes that come from the sound or video output rather than the
// file: busy, cannot open for writing, cannot write.
bool IsOutputFailure(int code) {
    return code == 4 || code == 6 || code == 7 || code == 10;
}
} // namespace

// A missing file is not found, stream and redirect problems mean an invalid file, time-outs mean
// not ready, and core, library and other problems fall through to a driver error.
TMCIResult MCIResultFromProblem(const TGstProblem& Problem) {
    switch (Problem.Kind) {
    case TGstProblem::gpNotFound:
        return TMCIResult::Fail(MCIERR_FILE_NOT_FOUND, Problem.Text);
    case TGstProblem::gpResource:
        return TMCIResult::Fail(
            IsOutputFailure(Problem.Code) ? MCIERR_HARDWARE : MCIERR_INVALID_FILE, Problem.Text);
    case TGstProblem::gpStream:
    case TGstProblem::gpRedirect:
        return TMCIResult::Fail(MCIERR_INVALID_FILE, Problem.Text);
    case TGstProblem::gpTimeOut:
        return TMCIResult::Fail(MCIERR_DEVICE_NOT_READY, Problem.Text);
    case TGstProblem::gpCore:
    case TGstProblem::gpLibrary:
    case TGstProblem::gpOther:
        break;
    }
    return TMCIResult::Fail(MCIERR_DRIVER, Problem.Text);
}

TMCIFileDevice::TMCIFileDevice() = default;

TMCIFileDevice::~TMCIFileDevice() {
    Close();
}

TMCIResult TMCIFileDevice::Open(const QString& Element, bool) {
    Close();
    auto playback = std::make_unique<TGstPlayback>(TGstPlayback::TOptions{true, false});
    TGstProblem problem;
    // Loading into a local object means a failed open leaves FPlayback empty, since Close already
    // ran.
    if (!playback->Load(Element, kOpenTimeoutMs, &problem)) return MCIResultFromProblem(problem);
    FPlayback = std::move(playback);
    FPlayback->OnEndOfStream = [this] { EndOfStream(); };
    FPlayback->OnError = [this](const TGstProblem& p) { Failed(p); };
    FPlayback->OnFrame = [this] {
        if (FVideo) FVideo->SetFrame(FPlayback->LastFrame());
    };
    // A duration not yet known is stored as 0, and Length asks again later.
    FLength = qMax<qint64>(0, FPlayback->DurationMs());
    FMode = mpStopped;
    FHeldPosition = 0;
    FAtEnd = false;
    FStopSet = false;
    return TMCIResult::Ok();
}

void TMCIFileDevice::Close() {
    // Deleting a null pointer does nothing, so this is harmless when no window was shown.
    delete FVideo.data();
    FPlayback.reset();
    FMode = mpNotReady;
    FLength = 0;
    FHeldPosition = 0;
    FAtEnd = false;
    FStopSet = false;
}

TMCIResult TMCIFileDevice::Play(qint64 FromMs, qint64 ToMs) {
    if (!FPlayback) return TMCIResult::Fail(MCIERR_INVALID_DEVICE_ID);
    // Called to fill FLength if the duration has become known since Open.
    Length();
    // For example, FromMs 5000 with ToMs 3000 fails, as does a start past a known length.
    if ((FromMs >= 0 && FLength > 0 && FromMs > FLength) ||
        (ToMs >= 0 && FromMs >= 0 && ToMs < FromMs))
        return TMCIResult::Fail(MCIERR_OUTOFRANGE);
    qint64 start = FromMs;
    // A play command at the very end would end at once; starting over is what the user means.
    const bool atEnd = FAtEnd || (FLength > 0 && Position() >= FLength);
    if (start < 0 && atEnd) start = 0;
    // A seek is needed for a given start or end, or to drop an earlier end point: after Play(0,
    // 4000), a bare Play() seeks from the current position with no end.
    if (start >= 0 || ToMs >= 0 || FStopSet) {
        if (start < 0) start = Position();
        if (!FPlayback->Seek(start, ToMs, 1.0))
            return TMCIResult::Fail(MCIERR_DRIVER, QStringLiteral("The position cannot be set"));
        // From a halt, let the seek settle before playing: starting while the pipeline is
        // still refilling after the end of the stream could leave it waiting.
        if (FMode != mpPlaying) FPlayback->WaitForState(kSeekTimeoutMs);
        FHeldPosition = start;
    }
    // Records whether this play has an end point, which EndOfStream and the next Play read.
    FStopSet = ToMs >= 0;
    FAtEnd = false;
    if (!FPlayback->Play()) return TMCIResult::Fail(MCIERR_HARDWARE);
    FMode = mpPlaying;
    ShowVideo();
    return TMCIResult::Ok();
}

TMCIResult TMCIFileDevice::Pause() {
    if (!FPlayback) return TMCIResult::Fail(MCIERR_INVALID_DEVICE_ID);
    if (FMode != mpPlaying) return TMCIResult::Ok();
    // Held before pausing, so Position can still answer if the pipeline cannot report one.
    FHeldPosition = Position();
    FPlayback->Pause();
    FMode = mpPaused;
    return TMCIResult::Ok();
}

TMCIResult TMCIFileDevice::Resume() {
    if (!FPlayback) return TMCIResult::Fail(MCIERR_INVALID_DEVICE_ID);
    if (FMode != mpPaused) return TMCIResult::Ok();
    if (!FPlayback->Play()) return TMCIResult::Fail(MCIERR_HARDWARE);
    FMode = mpPlaying;
    return TMCIResult::Ok();
}

// Stop pauses the pipeline rather than resetting it, so a later bare Play continues where it
// stopped.
TMCIResult TMCIFileDevice::Stop() {
    if (!FPlayback) return TMCIResult::Fail(MCIERR_INVALID_DEVICE_ID);
    if (FMode == mpPlaying || FMode == mpPaused) {
        FHeldPosition = Position();
        FPlayback->Pause();
        FMode = mpStopped;
    }
    return TMCIResult::Ok();
}

TMCIResult TMCIFileDevice::Seek(qint64 Ms) {
    if (!FPlayback) return TMCIResult::Fail(MCIERR_INVALID_DEVICE_ID);
    // A seek leaves the device stopped at Ms with any end point dropped.
    if (Ms < 0 || (FLength > 0 && Ms > FLength)) return TMCIResult::Fail(MCIERR_OUTOFRANGE);
    FPlayback->Pause();
    if (!FPlayback->Seek(Ms, -1, 1.0))
        return TMCIResult::Fail(MCIERR_DRIVER, QStringLiteral("The position cannot be set"));
    FPlayback->WaitForState(kSeekTimeoutMs);
    FHeldPosition = Ms;
    FStopSet = false;
    FAtEnd = false;
    FMode = mpStopped;
    return TMCIResult::Ok();
}

qint64 TMCIFileDevice::Position() const {
    if (!FPlayback) return 0;
    // At the end the answer is the held position, which EndOfStream set; an unknown pipeline
    // position also falls back to it. A position of 10,050 with a length of 10,000 answers 10,000.
    if (FAtEnd) return FHeldPosition;
    const qint64 position = FPlayback->PositionMs();
    if (position < 0) return FHeldPosition;
    return FLength > 0 ? qMin(position, FLength) : position;
}

qint64 TMCIFileDevice::Length() const {
    // Though const, this caches a newly known duration in FLength and keeps retrying while it is
    // 0.
    if (FLength <= 0 && FPlayback) FLength = qMax<qint64>(0, FPlayback->DurationMs());
    return FLength;
}

void TMCIFileDevice::ArmFirstAudioBufferHook(std::function<void()> Hook) {
    if (FPlayback) FPlayback->ArmFirstAudioBufferHook(std::move(Hook));
}

QWidget* TMCIFileDevice::VideoWindow() const {
    return FVideo.data();
}

void TMCIFileDevice::EndOfStream() {
    // Only a playing device ends; a stream that ends when no length was known gives its end
    // position as the length.
    if (FMode != mpPlaying) return;
    const qint64 position = FPlayback->PositionMs();
    if (Length() <= 0 && position > 0) FLength = position;
    // With an end point the held position is where playback stopped; otherwise it is the full
    // length.
    FHeldPosition = FStopSet && position >= 0 ? position : FLength;
    FAtEnd = true;
    FPlayback->Pause();
    FMode = mpStopped;
    if (OnPlayCompleted) OnPlayCompleted();
}

void TMCIFileDevice::Failed(const TGstProblem& problem) {
    // A failure while paused stops the device without telling the caller.
    const bool wasPlaying = FMode == mpPlaying;
    if (FMode == mpPlaying || FMode == mpPaused) {
        FHeldPosition = Position();
        FPlayback->Pause();
        FMode = mpStopped;
    }
    if (wasPlaying && OnPlayFailed) OnPlayFailed(MCIResultFromProblem(problem));
}

void TMCIFileDevice::ShowVideo() {
    // The window is built once and only for a stream with video; it is not deleted when it closes,
    // so Close frees it, and it starts at 320 by 240 when the video size is unknown.
    if (FVideo || !FPlayback->HasVideo()) return;
    FVideo = new TVideoFrameView();
    FVideo->setAttribute(Qt::WA_DeleteOnClose, false);
    FVideo->setWindowTitle(QFileInfo(FPlayback->FileName()).fileName());
    const QSize size = FPlayback->VideoSize();
    FVideo->resize(size.isEmpty() ? QSize(320, 240) : size);
    FVideo->SetFrame(FPlayback->LastFrame());
    FVideo->show();
}
