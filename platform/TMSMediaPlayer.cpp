/*
 * A widget that plays one media file through a GstPlayback object and reports what happens through
 * its optional On* handlers, each call wrapped in GuardHandler. SetFileName tears down the
 * previous pipeline and loads the new one within kOpenTimeoutMs. Only after a successful load does
 * it connect the pipeline's callbacks, which repaint on each frame and move the play state. Play,
 * Pause and Stop set FTarget, the state the widget asks for. StateReached turns a reached pipeline
 * state into mpsPlaying or mpsPaused only when it matches that target, so reports that no longer
 * match the target are dropped.
 */
#include "platform/TMSMediaPlayer.h"

#include "platform/Application.h"
#include "platform/GstPlayback.h"
#include "platform/SysUtils.h"
#include "platform/VideoFrameView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

// The bit value handed to OnDblClick and OnMouseUp: left 1, right 2, middle 4, and 0 for any other
// button.
short ButtonCode(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

// Modifiers as a bit set: Shift 1, Ctrl 2, Alt 4, so Ctrl+Shift gives 3.
short ShiftCode(Qt::KeyboardModifiers modifiers) {
    short shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= 1;
    if (modifiers & Qt::ControlModifier) shift |= 2;
    if (modifiers & Qt::AltModifier) shift |= 4;
    return shift;
}

} // namespace

// Resource, stream, core and library problems add the problem's own Code to a thousands base: a
// stream problem with Code 3 gives 2003. Not-found, timeout and redirect get fixed codes, and
// gpOther falls through to 9000.
int MSMediaPlayerErrorCode(const GstProblem& Problem) {
    switch (Problem.Kind) {
    case GstProblem::gpNotFound:
        return 1003;
    case GstProblem::gpResource:
        return 1000 + Problem.Code;
    case GstProblem::gpStream:
        return 2000 + Problem.Code;
    case GstProblem::gpCore:
        return 3000 + Problem.Code;
    case GstProblem::gpLibrary:
        return 4000 + Problem.Code;
    case GstProblem::gpTimeOut:
        return 5000;
    case GstProblem::gpRedirect:
        return 6000;
    case GstProblem::gpOther:
        break;
    }
    return 9000;
}

bool IsMediaPlayerControlInstalled() {
    // Any non-empty value other than "0" in TAVELIN_FORCE_MCI makes this answer false, whatever is
    // installed.
    const QByteArray force = qgetenv("TAVELIN_FORCE_MCI");
    if (!force.isEmpty() && force != "0") return false;
    // Each of the four elements must be available; one missing gives false.
    return GstElementAvailable("playbin") && GstElementAvailable("appsink") &&
           GstElementAvailable("videoconvert") && GstElementAvailable("videoscale");
}

TMSMediaPlayer::TMSMediaPlayer(QWidget* Parent) : QWidget(Parent) {
    // paintEvent fills the whole rect black before drawing, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // StrongFocus lets the widget receive the key presses that feed OnKeyPress.
    setFocusPolicy(Qt::StrongFocus);
}

TMSMediaPlayer::~TMSMediaPlayer() {
    // No events while the widget goes away.
    OnPlayStateChange = nullptr;
    OnOpenStateChange = nullptr;
    // Destroyed here, while every member its callbacks reach through this still exists.
    FPlayback.reset();
}

void TMSMediaPlayer::SetPlayState(int State) {
    // A repeated state sends no event; OnPlayStateChange receives the old and the new state.
    if (State == FPlayState) return;
    const int old = FPlayState;
    FPlayState = State;
    if (SendPlayStateChangeEvents && OnPlayStateChange)
        GuardHandler([&] { OnPlayStateChange(this, old, State); });
}

void TMSMediaPlayer::SetOpen(bool Open) {
    if (Open == FOpen) return;
    FOpen = Open;
    // The open state goes out as an (old, new) pair, with 0 for closed and 6 for open.
    if (SendOpenStateChangeEvents && OnOpenStateChange)
        GuardHandler([&] { OnOpenStateChange(this, Open ? 0 : 6, Open ? 6 : 0); });
}

// Only records the error. Callers fire OnError afterwards, once the play state is stopped, so the
// handler sees the final state.
void TMSMediaPlayer::SetError(const GstProblem& Problem) {
    FHasError = true;
    FErrorDescription = Problem.Text;
    FErrorCode = MSMediaPlayerErrorCode(Problem);
}

void TMSMediaPlayer::FireError() {
    if (SendErrorEvents && OnError) GuardHandler([&] { OnError(this); });
}

void TMSMediaPlayer::Unload() {
    FPlayback.reset();
    FFileName.clear();
    // -1 marks the duration as unknown; IsDurationValid asks the pipeline again while it is not
    // positive.
    FDurationMs = -1;
    FTarget = tgStopped;
    update();
}

void TMSMediaPlayer::SetFileName(const QString& Value) {
    Unload();
    SetPlayState(mpsStopped);
    SetOpen(false);
    FHasError = false;
    FErrorDescription.clear();
    FErrorCode = 0;
    // An empty name leaves the player closed, stopped and without an error.
    if (Value.isEmpty()) return;

    FFileName = Value;
    auto playback = std::make_unique<GstPlayback>(GstPlayback::Options{true, true});
    GstProblem problem;
    // mpsWaiting is reported while Load blocks, for up to kOpenTimeoutMs.
    SetPlayState(mpsWaiting);
    // On failure the local pipeline is destroyed here and FPlayback stays null, so Play throws
    // with FErrorDescription.
    if (!playback->Load(Value, kOpenTimeoutMs, &problem)) {
        SetError(problem);
        SetPlayState(mpsStopped);
        FireError();
        return;
    }
    // The callbacks are connected only once the load succeeded and the widget owns the pipeline.
    FPlayback = std::move(playback);
    FPlayback->OnFrame = [this] { update(); };
    FPlayback->OnStateReached = [this](bool playing) { StateReached(playing); };
    FPlayback->OnEndOfStream = [this] { EndOfStream(); };
    // An error while running pauses the pipeline and sets the target to stopped, so a later
    // StateReached changes nothing. The state becomes stopped before OnError fires.
    FPlayback->OnError = [this](const GstProblem& p) {
        SetError(p);
        if (FPlayback) FPlayback->Pause();
        FTarget = tgStopped;
        SetPlayState(mpsStopped);
        FireError();
    };
    FPlayback->OnWarning = [this](const GstProblem& p) {
        if (SendWarningEvents && OnWarning)
            GuardHandler([&] { OnWarning(this, 0, MSMediaPlayerErrorCode(p), p.Text); });
    };
    FDurationMs = FPlayback->DurationMs();
    // A freshly loaded pipeline counts as running at rate 1.0; any other FRate waits for the seek
    // that Play makes.
    FRateApplied = FRate == 1.0;
    SetOpen(true);
    SetPlayState(mpsStopped);
    update();
    if (FAutoStart) Play();
}

double TMSMediaPlayer::CurrentPosition() const {
    if (!FPlayback) return 0;
    // Positions below zero read as 0 seconds.
    return qMax<qint64>(0, FPlayback->PositionMs()) / 1000.0;
}

void TMSMediaPlayer::SetCurrentPosition(double Seconds) {
    if (!FPlayback) throw Exception(QStringLiteral("No media is open"));
    // 2.5 s becomes 2500 ms and a negative value becomes 0; the result is capped at the duration
    // once that is known.
    qint64 ms = qint64(std::llround(qMax(0.0, Seconds) * 1000));
    if (FDurationMs > 0) ms = qMin(ms, FDurationMs);
    FPlayback->Seek(ms, -1, FRate);
    // The seek carries FRate, so no separate rate seek is needed afterwards.
    FRateApplied = true;
    // Only when not playing does it block, up to kSeekTimeoutMs, on the pipeline's state.
    if (FTarget != tgPlaying) FPlayback->WaitForState(kSeekTimeoutMs);
}

void TMSMediaPlayer::SetRate(double Value) {
    // Accepts values greater than 0 up to 16. The negated test also rejects NaN, for which both
    // comparisons are false.
    if (!(Value > 0 && Value <= 16))
        throw EConvertError(QStringLiteral("The rate %1 is out of range").arg(Value));
    FRate = Value;
    FRateApplied = false;
    // While playing, the new rate takes effect at once through a seek to the current position;
    // otherwise Play applies it.
    if (FPlayback && FTarget == tgPlaying) {
        const qint64 position = qMax<qint64>(0, FPlayback->PositionMs());
        FPlayback->Seek(position, -1, FRate);
        FRateApplied = true;
    }
}

void TMSMediaPlayer::SetDisplaySize(int Value) {
    FDisplaySize = Value;
    ApplyDisplaySize();
    update();
}

void TMSMediaPlayer::ApplyDisplaySize() {
    QWidget* top = window();
    // Display size 3 makes the top-level window full screen. FWasFullScreen is set only when this
    // widget made it so, so a window that was already full screen is not returned to normal later.
    if (FDisplaySize == 3) {
        if (!top->isFullScreen()) {
            FWasFullScreen = true;
            top->showFullScreen();
        }
    } else if (FWasFullScreen) {
        FWasFullScreen = false;
        top->showNormal();
    }
}

double TMSMediaPlayer::Duration() const {
    return IsDurationValid() ? FDurationMs / 1000.0 : 0.0;
}

bool TMSMediaPlayer::IsDurationValid() const {
    // Caches the duration from a const method until the pipeline reports a positive one; files
    // whose duration is unknown at load get it later.
    if (FPlayback && FDurationMs <= 0) FDurationMs = FPlayback->DurationMs();
    return FPlayback && FDurationMs > 0;
}

int TMSMediaPlayer::ImageSourceWidth() const {
    // 0 when no media is open or the media has no video.
    return FPlayback && FPlayback->HasVideo() ? FPlayback->VideoSize().width() : 0;
}

int TMSMediaPlayer::ImageSourceHeight() const {
    return FPlayback && FPlayback->HasVideo() ? FPlayback->VideoSize().height() : 0;
}

void TMSMediaPlayer::Play() {
    if (!FPlayback)
        throw Exception(FHasError ? FErrorDescription : QStringLiteral("No media is open"));
    // A rate set while not playing is applied here by a seek to the current position.
    if (!FRateApplied) {
        FPlayback->Seek(qMax<qint64>(0, FPlayback->PositionMs()), -1, FRate);
        FRateApplied = true;
    }
    // Set before the pipeline is asked, so StateReached already compares against the new target.
    FTarget = tgPlaying;
    if (!FPlayback->Play()) throw Exception(QStringLiteral("The media cannot be played"));
    // Written directly, without OnPlayStateChange; the later SetPlayState(mpsPlaying) in
    // StateReached then sees a change and fires.
    if (FPlayState != mpsPlaying) FPlayState = mpsWaiting; // the event tells when it runs
}

void TMSMediaPlayer::Pause() {
    // Pausing is only possible from playing; mpsPaused is reported when StateReached(false)
    // arrives.
    if (!FPlayback || FTarget != tgPlaying) return;
    FTarget = tgPaused;
    FPlayback->Pause();
}

void TMSMediaPlayer::Stop() {
    if (!FPlayback) return;
    // The stopped target makes StateReached ignore the pause report; the stopped state is reported
    // here instead, after rewinding to 0.
    FTarget = tgStopped;
    FPlayback->Pause();
    FPlayback->Seek(0, -1, FRate);
    SetPlayState(mpsStopped);
}

void TMSMediaPlayer::StateReached(bool Playing) {
    if (Playing && FTarget == tgPlaying)
        SetPlayState(mpsPlaying);
    else if (!Playing && FTarget == tgPaused)
        SetPlayState(mpsPaused);
}

void TMSMediaPlayer::EndOfStream() {
    // End of stream matters only while playing; it rewinds and stops the same way Stop does.
    if (FTarget != tgPlaying) return;
    FTarget = tgStopped;
    FPlayback->Pause();
    FPlayback->Seek(0, -1, FRate);
    SetPlayState(mpsStopped);
}

void TMSMediaPlayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // Without media or video, the widget stays black.
    if (!FPlayback || !FPlayback->HasVideo()) return;
    const QImage frame = FPlayback->LastFrame();
    if (frame.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(VideoFrameRect(frame.size(), rect(), FDisplaySize != 0), frame);
}

void TMSMediaPlayer::mouseDoubleClickEvent(QMouseEvent* event) {
    if (SendMouseClickEvents && OnDblClick) {
        // The position is in widget coordinates, rounded to whole pixels.
        const QPoint p = event->position().toPoint();
        GuardHandler([&] {
            OnDblClick(this, ButtonCode(event->button()), ShiftCode(event->modifiers()), p.x(),
                       p.y());
        });
    }
}

void TMSMediaPlayer::mouseReleaseEvent(QMouseEvent* event) {
    if (SendMouseClickEvents && OnMouseUp) {
        const QPoint p = event->position().toPoint();
        GuardHandler([&] {
            OnMouseUp(this, ButtonCode(event->button()), ShiftCode(event->modifiers()), p.x(),
                      p.y());
        });
    }
}

void TMSMediaPlayer::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // Keys without text, or with no handler or events switched off, go on to QWidget's default
    // handling.
    if (!SendKeyboardEvents || !OnKeyPress || text.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The handler gets the first UTF-16 unit of the text: "a" gives 97.
    short code = short(text.at(0).unicode());
    GuardHandler([&] { OnKeyPress(this, code); });
}
