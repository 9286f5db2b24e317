/*
 * Plays a local media file as an MCI device through one GstPipelinePlayback, keeping the MCI mode,
 * the length and a held position on its own side. Open loads the file with a timeout and wires the
 * playback's callbacks for end of stream, advancing to a queued file, errors and new frames to
 * this object's handlers. FHeldPosition answers Position while the pipeline cannot, FAtEnd marks a
 * play that ran out, and FStopSet records that the last play had its own end, which also keeps
 * queues away. A video window is created on the first play of a file with video and held in a
 * QPointer, so its deletion clears the field.
 */
#include "platform/mediamodule/MCIFileDevice.h"

#include "platform/media/VideoFrameView.h"
#include "platform/mediamodule/GstPipelinePlayback.h"

#include <QFileInfo>
#include <QTimer>

namespace {
// GStreamer's resource error codes that come from the sound or video output rather than the
// file: busy, cannot open for writing, cannot write.
bool IsOutputFailure(int code) {
    return code == 4 || code == 6 || code == 7 || code == 10;
}
} // namespace

// Output problems are a hardware error whatever their kind. Core, library and other kinds fall to
// the driver error. For example, gpResource with code 6 becomes a hardware error, while code 3
// becomes an invalid file.
MCIResult MCIResultFromProblem(const GstProblem& Problem) {
    if (Problem.Output) return MCIResult::Fail(MCIERR_HARDWARE, Problem.Text);
    switch (Problem.Kind) {
    case GstProblem::gpNotFound:
        return MCIResult::Fail(MCIERR_FILE_NOT_FOUND, Problem.Text);
    case GstProblem::gpResource:
        return MCIResult::Fail(
            IsOutputFailure(Problem.Code) ? MCIERR_HARDWARE : MCIERR_INVALID_FILE, Problem.Text);
    case GstProblem::gpStream:
    case GstProblem::gpRedirect:
        return MCIResult::Fail(MCIERR_INVALID_FILE, Problem.Text);
    case GstProblem::gpTimeOut:
        return MCIResult::Fail(MCIERR_DEVICE_NOT_READY, Problem.Text);
    case GstProblem::gpCore:
    case GstProblem::gpLibrary:
    case GstProblem::gpOther:
        break;
    }
    return MCIResult::Fail(MCIERR_DRIVER, Problem.Text);
}

MCIFileDevice::MCIFileDevice() = default;

MCIFileDevice::~MCIFileDevice() {
    Close();
}

MCIResult MCIFileDevice::Open(const QString& Element, bool) {
    Close();
    auto playback = std::make_unique<GstPipelinePlayback>(GstPlayback::Options{true, false});
    GstProblem problem;
    // Close has already run, so on failure FPlayback stays null and later commands fail with an
    // invalid device id.
    if (!playback->Load(Element, kOpenTimeoutMs, &problem)) return MCIResultFromProblem(problem);
    FPlayback = std::move(playback);
    // The handlers are attached only after Load succeeds; the playback is owned here and reset in
    // Close, so the captured this outlives them.
    FPlayback->OnEndOfStream = [this] { EndOfStream(); };
    FPlayback->OnAdvanced = [this](quint64 key) { Advanced(key); };
    FPlayback->OnError = [this](const GstProblem& p) { Failed(p); };
    FPlayback->OnFrame = [this] {
        if (FVideo) FVideo->SetFrame(FPlayback->LastFrame());
    };
    // An unknown duration comes back negative and is stored as 0, which Length retries later.
    FLength = qMax<qint64>(0, FPlayback->DurationMs());
    FMode = mpStopped;
    FHeldPosition = 0;
    FAtEnd = false;
    FStopSet = false;
    return MCIResult::Ok();
}

void MCIFileDevice::Close() {
    // Deleting a null pointer does nothing, so this also runs when no window exists.
    delete FVideo.data();
    FPlayback.reset();
    FMode = mpNotReady;
    FLength = 0;
    FHeldPosition = 0;
    FAtEnd = false;
    FStopSet = false;
}

MCIResult MCIFileDevice::Play(qint64 FromMs, qint64 ToMs) {
    if (!FPlayback) return MCIResult::Fail(MCIERR_INVALID_DEVICE_ID);
    // Refreshes FLength in case the duration became known after the open.
    Length();
    // Rejects a start past a known length, or an end before the start: FromMs 5000 with ToMs 3000
    // fails. A length of 0 skips the first test.
    if ((FromMs >= 0 && FLength > 0 && FromMs > FLength) ||
        (ToMs >= 0 && FromMs >= 0 && ToMs < FromMs))
        return MCIResult::Fail(MCIERR_OUTOFRANGE);
    qint64 start = FromMs;
    // A play command at the very end would end at once; starting over is what the user means.
    const bool atEnd = FAtEnd || (FLength > 0 && Position() >= FLength);
    if (start < 0 && atEnd) start = 0;
    // A seek is needed for an explicit start or end, and also to clear the end left by an earlier
    // play with a stop position. Otherwise play simply goes on from where it is.
    if (start >= 0 || ToMs >= 0 || FStopSet) {
        // With no start given, the seek goes to the current position only to set or clear the end.
        if (start < 0) start = Position();
        if (!FPlayback->Seek(start, ToMs, 1.0))
            return MCIResult::Fail(MCIERR_DRIVER, QStringLiteral("The position cannot be set"));
        // From a halt, let the seek settle before playing: starting while the pipeline is
        // still refilling after the end of the stream could leave it waiting.
        if (FMode != mpPlaying) FPlayback->WaitForState(kSeekTimeoutMs);
        FHeldPosition = start;
    }
    FStopSet = ToMs >= 0;
    // A play that ends at a position of its own does not run on into other files.
    if (FStopSet) FPlayback->SetQueue({});
    FAtEnd = false;
    if (!FPlayback->Play()) return MCIResult::Fail(MCIERR_HARDWARE);
    FMode = mpPlaying;
    ShowVideo();
    return MCIResult::Ok();
}

MCIResult MCIFileDevice::Pause() {
    if (!FPlayback) return MCIResult::Fail(MCIERR_INVALID_DEVICE_ID);
    if (FMode != mpPlaying) return MCIResult::Ok();
    FHeldPosition = Position();
    // If Pause fails but the playback is not stuck, the device still counts as paused.
    if (!FPlayback->Pause() && FPlayback->Stuck()) {
        // The play is over; the next play command starts afresh from here.
        FMode = mpStopped;
        return MCIResult::Fail(MCIERR_DEVICE_NOT_READY);
    }
    FMode = mpPaused;
    return MCIResult::Ok();
}

MCIResult MCIFileDevice::Resume() {
    if (!FPlayback) return MCIResult::Fail(MCIERR_INVALID_DEVICE_ID);
    if (FMode != mpPaused) return MCIResult::Ok();
    if (!FPlayback->Play()) return MCIResult::Fail(MCIERR_HARDWARE);
    FMode = mpPlaying;
    return MCIResult::Ok();
}

MCIResult MCIFileDevice::Stop() {
    if (!FPlayback) return MCIResult::Fail(MCIERR_INVALID_DEVICE_ID);
    if (FMode == mpPlaying || FMode == mpPaused) {
        // The position is read before pausing, so it is the point where the play actually halted.
        FHeldPosition = Position();
        FPlayback->Pause();
        FMode = mpStopped;
    }
    return MCIResult::Ok();
}

MCIResult MCIFileDevice::Seek(qint64 Ms) {
    if (!FPlayback) return MCIResult::Fail(MCIERR_INVALID_DEVICE_ID);
    // With an unknown length (0), any non-negative position is accepted.
    if (Ms < 0 || (FLength > 0 && Ms > FLength)) return MCIResult::Fail(MCIERR_OUTOFRANGE);
    // Pausing first leaves the device halted at Ms instead of playing on after the seek.
    FPlayback->Pause();
    if (!FPlayback->Seek(Ms, -1, 1.0))
        return MCIResult::Fail(MCIERR_DRIVER, QStringLiteral("The position cannot be set"));
    FPlayback->WaitForState(kSeekTimeoutMs);
    FHeldPosition = Ms;
    FStopSet = false;
    FAtEnd = false;
    // The mode is stopped, not paused, so Resume does nothing here; a later Play with no positions
    // just plays from Ms.
    FMode = mpStopped;
    return MCIResult::Ok();
}

qint64 MCIFileDevice::Position() const {
    if (!FPlayback) return 0;
    // At the end the held position is answered, so the reading stays put while the last of the
    // sound is still being heard.
    if (FAtEnd) return FHeldPosition;
    const qint64 position = FPlayback->PositionMs();
    if (position < 0) return FHeldPosition;
    // The pipeline's position is clamped to the known length.
    return FLength > 0 ? qMin(position, FLength) : position;
}

qint64 MCIFileDevice::Length() const {
    // FLength is mutable so this const getter can fill it in once the duration becomes known;
    // while it is 0 every call asks again.
    if (FLength <= 0 && FPlayback) FLength = qMax<qint64>(0, FPlayback->DurationMs());
    return FLength;
}

QWidget* MCIFileDevice::VideoWindow() const {
    return FVideo.data();
}

void MCIFileDevice::EndOfStream() {
    // Only a playing device reacts; in any other mode the end is ignored.
    if (FMode != mpPlaying) return;
    const qint64 position = FPlayback->PositionMs();
    // If the duration is still unknown, the position at the end becomes the length.
    if (Length() <= 0 && position > 0) FLength = position;
    // With a stop position the device holds where it ended, otherwise the full length; a play to
    // 30000 that ends at 30000 holds 30000.
    FHeldPosition = FStopSet && position >= 0 ? position : FLength;
    FAtEnd = true;
    FMode = mpStopped;
    // The sound server still plays the last of the file: the pipeline pauses once that has been
    // heard (a command before then acts at once).
    GstPlayback* playback = FPlayback.get();
    // The playback is the timer's context object, so the timer is dropped if that playback is
    // destroyed. The checks skip the pause if a play, seek or reopen came in first.
    QTimer::singleShot(GstPlayback::kEndTailMs, playback, [this, playback] {
        if (FAtEnd && FMode == mpStopped && FPlayback.get() == playback) playback->Pause();
    });
    if (OnPlayCompleted) OnPlayCompleted();
}

void MCIFileDevice::SetQueue(const MediaQueue& Files) {
    // Ignored while the last play had its own end, which matches Play clearing the queue in that
    // case.
    if (FPlayback && !FStopSet) FPlayback->SetQueue(Files);
}

// Runs when the playback has moved on to a queued file; the length, position and end state start
// afresh for it.
void MCIFileDevice::Advanced(quint64 Key) {
    FLength = qMax<qint64>(0, FPlayback->DurationMs());
    FHeldPosition = 0;
    FAtEnd = false;
    // An existing window is deleted for a file without video and retitled for one with video; a
    // new window is made only while playing.
    if (FVideo && !FPlayback->HasVideo()) {
        delete FVideo.data();
    } else if (FVideo) {
        FVideo->setWindowTitle(QFileInfo(FPlayback->FileName()).fileName());
    } else if (FMode == mpPlaying) {
        ShowVideo();
    }
    if (OnAdvanced) OnAdvanced(Key);
}

void MCIFileDevice::Failed(const GstProblem& problem) {
    // Only an interrupted play is reported; a paused device is stopped without calling
    // OnPlayFailed.
    const bool wasPlaying = FMode == mpPlaying;
    if (FMode == mpPlaying || FMode == mpPaused) {
        FHeldPosition = Position();
        FPlayback->Pause();
        FMode = mpStopped;
    }
    if (wasPlaying && OnPlayFailed) OnPlayFailed(MCIResultFromProblem(problem));
}

void MCIFileDevice::ShowVideo() {
    // At most one window exists, and none is made for a file without video.
    if (FVideo || !FPlayback->HasVideo()) return;
    FVideo = new VideoFrameView();
    // Closing the window therefore does not delete it; Close and Advanced delete it themselves.
    FVideo->setAttribute(Qt::WA_DeleteOnClose, false);
    FVideo->setWindowTitle(QFileInfo(FPlayback->FileName()).fileName());
    const QSize size = FPlayback->VideoSize();
    // A size the pipeline does not know yet falls back to 320 by 240.
    FVideo->resize(size.isEmpty() ? QSize(320, 240) : size);
    FVideo->SetFrame(FPlayback->LastFrame());
    FVideo->show();
}
