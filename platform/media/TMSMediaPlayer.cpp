/*
 * Plays a media file through a GstPlayback and presents it as a player control: SetFileName loads
 * the file, the playback's callbacks (frame, state reached, end of stream, advance, error,
 * warning) become play-state and open-state changes and host events, and the last video frame is
 * painted in the control or in a frameless full-screen window. FTarget holds the state the host
 * last asked for, and a reached state counts only when it matches that target. FAtEnd marks a
 * stream that ended and is not yet rewound; the next Play, seek or Stop rewinds first, or a timer
 * does it once the sound's tail has passed. In measuring mode the control is hidden, does not
 * play, and only measures file lengths through a MediaLengthProbe.
 */
#include "platform/media/TMSMediaPlayer.h"

#include "platform/app/Application.h"
#include "platform/app/SysUtils.h"
#include "platform/media/GstPlayback.h"
#include "platform/media/MediaLengthProbe.h"
#include "platform/media/MediaLibrary.h"
#include "platform/media/VideoFrameView.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <cmath>

namespace {

// Gives the button value the mouse handlers receive: left 1, right 2, middle 4, any other button
// 0.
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

// Gives the modifier bits the handlers receive: Shift 1, Ctrl 2, Alt 4, so Ctrl+Alt gives 6; other
// modifiers add nothing.
short ShiftCode(Qt::KeyboardModifiers modifiers) {
    short shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= 1;
    if (modifiers & Qt::ControlModifier) shift |= 2;
    if (modifiers & Qt::AltModifier) shift |= 4;
    return shift;
}

} // namespace

// The picture's window in full screen: it paints what the control would and hands the mouse and
// the keys to the control's events.
class FullScreenPicture : public QWidget {
public:
    // A top-level window with no parent; the control owns it through FFullScreen and destroys it
    // before itself.
    explicit FullScreenPicture(TMSMediaPlayer* Control)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), FControl(Control) {
        // PaintPicture fills the whole area black before drawing, so Qt need not erase the
        // background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        FControl->PaintPicture(painter, rect(), true);
    }
    // Passes screen coordinates, because this window covers the screen rather than the control.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        FControl->MouseEvent(event, true, event->globalPosition().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        FControl->MouseEvent(event, false, event->globalPosition().toPoint());
    }
    // Passes true so that Esc leaves full screen and keys that are not reported are accepted here.
    void keyPressEvent(QKeyEvent* event) override { FControl->KeyEvent(event, true); }
    // Closed by the desktop (a window manager's close button or key): full screen ends, as with
    // Esc, but no key is reported.
    void closeEvent(QCloseEvent* event) override {
        // Ignoring the event keeps the window from closing itself; restoring the earlier size
        // hides it through ApplyDisplaySize.
        event->ignore();
        GuardHandler([this] { FControl->SetDisplaySize(FControl->FSizeBeforeFullScreen); });
    }

private:
    // Not owned; the control owns this window.
    TMSMediaPlayer* FControl;
};

// The thousands digit gives the problem's kind and the rest its own code, so a stream problem with
// code 4 gives 2004; not found is always 1003, a time-out 5000, a redirect 6000, and anything else
// 9000.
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

// Any non-empty value other than exactly "0" turns the control off, so "1" or "yes" does, while an
// unset variable or "0" does not.
bool MediaPlayerControlForcedOff() {
    const QByteArray force = qgetenv("TAVELIN_FORCE_MCI");
    return !force.isEmpty() && force != "0";
}

// Counts as installed only when not forced off and all four named elements are available.
bool IsMediaPlayerControlInstalled() {
    if (MediaPlayerControlForcedOff()) return false;
    return GstElementAvailable("playbin") && GstElementAvailable("appsink") &&
           GstElementAvailable("videoconvert") && GstElementAvailable("videoscale");
}

TMSMediaPlayer::TMSMediaPlayer(QWidget* Parent)
    : QWidget(Parent), FMeasureTimeoutMs(MediaLengthProbe::kDefaultTimeoutMs) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

// Handlers are cleared before the members go, so their teardown raises no host event.
TMSMediaPlayer::~TMSMediaPlayer() {
    // No events while the widget goes away.
    OnPlayStateChange = nullptr;
    OnOpenStateChange = nullptr;
    OnMeasureWait = nullptr;
    // The full-screen window paints through a pointer to this control, so it goes while the
    // control is still whole.
    FFullScreen.reset();
    FPlayback.reset();
    FProbe.reset();
}

// Only a real change fires, with the old and new state; the handler is copied first, so a handler
// that replaces or clears OnPlayStateChange does not destroy the function that is running.
void TMSMediaPlayer::SetPlayState(int State) {
    if (State == FPlayState) return;
    const int old = FPlayState;
    FPlayState = State;
    if (SendPlayStateChangeEvents && OnPlayStateChange) {
        const auto handler = OnPlayStateChange;
        GuardHandler([&] { handler(this, old, State); });
    }
}

// Open-state events carry the old and new values with 0 for closed and 6 for open, so opening
// sends (0, 6).
void TMSMediaPlayer::SetOpen(bool Open) {
    if (Open == FOpen) return;
    FOpen = Open;
    if (SendOpenStateChangeEvents && OnOpenStateChange)
        GuardHandler([&] { OnOpenStateChange(this, Open ? 0 : 6, Open ? 6 : 0); });
}

// Records the error without announcing it, so callers can set the state before FireError.
void TMSMediaPlayer::SetError(const GstProblem& Problem) {
    FHasError = true;
    FErrorDescription = Problem.Text;
    FErrorCode = MSMediaPlayerErrorCode(Problem);
}

void TMSMediaPlayer::FireError() {
    if (!SendErrorEvents || !OnError) return;
    const auto handler = OnError;
    GuardHandler([&] { handler(this); });
}

// Destroying the playback ends play and its callbacks; a duration of -1 means unknown. The play
// and open states are left for the caller to announce.
void TMSMediaPlayer::Unload() {
    FPlayback.reset();
    FAtEnd = false;
    FFileName.clear();
    FDurationMs = -1;
    FTarget = tgStopped;
    update();
}

// In measuring mode no playback is made: the error is cleared and the file only measured.
// Otherwise the old file is closed with stopped and closed events, and the new one is opened.
void TMSMediaPlayer::SetFileName(const QString& Value) {
    if (FMeasuring) {
        Unload();
        FHasError = false;
        FErrorDescription.clear();
        FErrorCode = 0;
        if (!Value.isEmpty()) Measure(Value);
        return;
    }
    Unload();
    SetPlayState(mpsStopped);
    SetOpen(false);
    FHasError = false;
    FErrorDescription.clear();
    FErrorCode = 0;
    // An empty name only closes.
    if (Value.isEmpty()) return;

    FFileName = Value;
    auto playback = GstPlayback::Create(GstPlayback::Options{true, true});
    GstProblem problem;
    // Waiting is announced while the load runs, which can block up to kOpenTimeoutMs.
    SetPlayState(mpsWaiting);
    // A playback that cannot be created is reported as a library problem carrying the library's
    // load error.
    if (!playback) {
        problem.Kind = GstProblem::gpLibrary;
        problem.Text = MediaLibrary::LoadError();
    }
    // After a failed load the control stays closed and stopped, yet FFileName still names the file
    // that failed.
    if (!playback || !playback->Load(Value, kOpenTimeoutMs, &problem)) {
        SetError(problem);
        SetPlayState(mpsStopped);
        FireError();
        return;
    }
    // Callbacks are wired only after a successful load, so a failed load reports only through the
    // path above.
    FPlayback = std::move(playback);
    FPlayback->OnFrame = [this] { RefreshPicture(); };
    FPlayback->OnStateReached = [this](bool playing) { StateReached(playing); };
    FPlayback->OnEndOfStream = [this] { EndOfStream(); };
    FPlayback->OnAdvanced = [this](quint64 key) { Advanced(key); };
    FPlayback->OnError = [this](const GstProblem& p) { PlaybackFailed(p); };
    // Warnings go straight to OnWarning with the same code mapping and are not stored as the
    // error.
    FPlayback->OnWarning = [this](const GstProblem& p) {
        if (SendWarningEvents && OnWarning)
            GuardHandler([&] { OnWarning(this, 0, MSMediaPlayerErrorCode(p), p.Text); });
    };
    // May still be unknown here; IsDurationValid asks again later.
    FDurationMs = FPlayback->DurationMs();
    // At normal rate there is nothing to apply; any other rate is applied by a seek at the first
    // Play.
    FRateApplied = FRate == 1.0;
    SetOpen(true);
    SetPlayState(mpsStopped);
    update();
    // Play may throw here, after the file is open.
    if (FAutoStart) Play();
}

// Reads 0 with nothing loaded or after the end before the rewind; negative positions count as 0.
double TMSMediaPlayer::CurrentPosition() const {
    if (!FPlayback || FAtEnd) return 0;
    return qMax<qint64>(0, FPlayback->PositionMs()) / 1000.0;
}

// Throws with no media. Clamps to 0 and, once the duration is known, to it: -2 s gives 0, and 500
// s on a 300000 ms file gives 300000 ms. Unless the target is playing, it waits up to
// kSeekTimeoutMs for the playback's state.
void TMSMediaPlayer::SetCurrentPosition(double Seconds) {
    if (!FPlayback) throw Exception(QStringLiteral("No media is open"));
    qint64 ms = qint64(std::llround(qMax(0.0, Seconds) * 1000));
    if (FDurationMs > 0) ms = qMin(ms, FDurationMs);
    if (FAtEnd) Rewind(); // stopped at the end: stays stopped at the new place
    FPlayback->Seek(ms, -1, FRate);
    FRateApplied = true;
    if (FTarget != tgPlaying) FPlayback->WaitForState(kSeekTimeoutMs);
}

// Accepts only 0 < Value <= 16; NaN fails every comparison and is refused. While playing, the rate
// is applied at once by a seek to the current place; otherwise it waits for the next Play.
void TMSMediaPlayer::SetRate(double Value) {
    if (!(Value > 0 && Value <= 16))
        throw EConvertError(QStringLiteral("The rate %1 is out of range").arg(Value));
    FRate = Value;
    FRateApplied = false;
    if (FPlayback && FTarget == tgPlaying) {
        const qint64 position = qMax<qint64>(0, FPlayback->PositionMs());
        FPlayback->Seek(position, -1, FRate);
        FRateApplied = true;
    }
}

// The size before full screen is kept only on entering 3 from another size, so going from 1 to 3
// stores 1 and setting 3 again keeps it.
void TMSMediaPlayer::SetDisplaySize(int Value) {
    if (Value == 3 && FDisplaySize != 3) FSizeBeforeFullScreen = FDisplaySize;
    FDisplaySize = Value;
    ApplyDisplaySize();
    update();
}

// The full-screen window is made once and reused; any other size, or measuring, only hides it.
void TMSMediaPlayer::ApplyDisplaySize() {
    if (FDisplaySize != 3 || FMeasuring) {
        if (FFullScreen) FFullScreen->hide();
        return;
    }
    if (!FFullScreen) FFullScreen = std::make_unique<FullScreenPicture>(this);
    // The screen that shows most of the control's window, also while that window is hidden.
    QWidget* host = window();
    QScreen* screen = QGuiApplication::screenAt(host->geometry().center());
    // With no screen at the window's centre, the window's own screen, then the primary screen.
    if (!screen) screen = host->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    FFullScreen->setWindowTitle(host->windowTitle());
    if (screen) {
        FFullScreen->setScreen(screen);
        FFullScreen->setGeometry(screen->geometry());
    }
    // Raised, activated and focused so that keys, Esc among them, reach this window.
    FFullScreen->showFullScreen();
    FFullScreen->raise();
    FFullScreen->activateWindow();
    FFullScreen->setFocus();
}

// Null while the window is hidden, e.g. in measuring mode at size 3; the control then paints the
// picture itself.
QWidget* TMSMediaPlayer::FullScreenWindow() const {
    return FDisplaySize == 3 && FFullScreen && FFullScreen->isVisible() ? FFullScreen.get()
                                                                        : nullptr;
}

// Runs for each new frame and repaints both the control and a visible full-screen window.
void TMSMediaPlayer::RefreshPicture() {
    update();
    if (FFullScreen && FFullScreen->isVisible()) FFullScreen->update();
}

// The current file is closed under the old mode's rules before the mode changes; measuring hides
// the control, drops its focus and makes a fresh probe.
void TMSMediaPlayer::SetMeasuring(bool Value) {
    if (Value == FMeasuring) return;
    SetFileName(QString());
    FMeasuring = Value;
    if (Value) {
        if (FFullScreen) FFullScreen->hide();
        hide();
        setFocusPolicy(Qt::NoFocus);
        FProbe = std::make_unique<MediaLengthProbe>();
        FProbe->SetTimeoutMs(FMeasureTimeoutMs);
    } else {
        FProbe.reset();
        setFocusPolicy(Qt::StrongFocus);
    }
}

// Values below 1 become 1; a live probe takes the new time-out at once.
void TMSMediaPlayer::SetMeasureTimeoutMs(int Value) {
    FMeasureTimeoutMs = qMax(1, Value);
    if (FProbe) FProbe->SetTimeoutMs(FMeasureTimeoutMs);
}

void TMSMediaPlayer::CancelMeasure() {
    if (FProbe) FProbe->Cancel();
}

// Only reached in measuring mode, where FProbe exists. The probe blocks, calling OnMeasureWait
// while it waits; that handler may destroy the control, which the QPointer detects.
void TMSMediaPlayer::Measure(const QString& FileName) {
    FFileName = FileName;
    QPointer<TMSMediaPlayer> self(this);
    const MediaLengthResult result = FProbe->Measure(FileName, [self] {
        if (self && self->OnMeasureWait) GuardHandler([&] { self->OnMeasureWait(self); });
    });
    if (!self) return;
    // A handler run meanwhile may have measured another file: this one is what the caller asked.
    FFileName = FileName;
    // Any outcome other than measured leaves the length unknown (-1).
    FDurationMs = result.Outcome == MediaLengthResult::moMeasured ? result.LengthMs : -1;
}

double TMSMediaPlayer::Duration() const {
    return IsDurationValid() ? FDurationMs / 1000.0 : 0.0;
}

// Asks the playback again while the length is unknown, so a length learned after loading is picked
// up.
bool TMSMediaPlayer::IsDurationValid() const {
    if (FPlayback && FDurationMs <= 0) FDurationMs = FPlayback->DurationMs();
    return FDurationMs > 0;
}

int TMSMediaPlayer::ImageSourceWidth() const {
    return FPlayback && FPlayback->HasVideo() ? FPlayback->VideoSize().width() : 0;
}

int TMSMediaPlayer::ImageSourceHeight() const {
    return FPlayback && FPlayback->HasVideo() ? FPlayback->VideoSize().height() : 0;
}

// Throws in measuring mode, without media (with the load error's text when the last load failed),
// or when the playback refuses. The target is set before Play so that the reached state is
// accepted.
void TMSMediaPlayer::Play() {
    if (FMeasuring)
        throw Exception(QStringLiteral("A control that measures lengths does not play"));
    if (!FPlayback)
        throw Exception(FHasError ? FErrorDescription : QStringLiteral("No media is open"));
    if (FAtEnd) Rewind();
    if (!FRateApplied) {
        FPlayback->Seek(qMax<qint64>(0, FPlayback->PositionMs()), -1, FRate);
        FRateApplied = true;
    }
    FTarget = tgPlaying;
    if (!FPlayback->Play()) throw Exception(QStringLiteral("The media cannot be played"));
    // Set directly, so no event announces the waiting.
    if (FPlayState != mpsPlaying) FPlayState = mpsWaiting; // the event tells when it runs
}

// Only a play in progress or requested can be paused; any other call is ignored.
void TMSMediaPlayer::Pause() {
    if (!FPlayback || FTarget != tgPlaying) return;
    FTarget = tgPaused;
    FPlayback->Pause();
    // A sound server that holds the pause plays nothing meanwhile: the control is paused.
    if (FPlayback->Lagging()) SetPlayState(mpsPaused);
}

// Clears the queue so nothing plays on, leaves the item paused at 0, and reports stopped at once
// instead of waiting for a callback.
void TMSMediaPlayer::Stop() {
    if (!FPlayback) return;
    FTarget = tgStopped;
    FPlayback->SetQueue({});
    if (FAtEnd)
        Rewind();
    else {
        FPlayback->Pause();
        FPlayback->Seek(0, -1, FRate);
    }
    SetPlayState(mpsStopped);
}

// Ignored with no file open or while measuring.
void TMSMediaPlayer::SetQueue(const MediaQueue& Files) {
    if (FPlayback && !FMeasuring) FPlayback->SetQueue(Files);
}

// Needs a playback; every caller checks for one. Leaves it paused at 0.
void TMSMediaPlayer::Rewind() {
    FAtEnd = false;
    FPlayback->Pause();
    FPlayback->Seek(0, -1, FRate);
}

// A queued item's sound has begun: its name and length become the control's, and no play-state
// change is announced.
void TMSMediaPlayer::Advanced(quint64 Key) {
    FFileName = FPlayback->FileName();
    FDurationMs = FPlayback->DurationMs();
    FAtEnd = false;
    update();
    if (OnAdvanced) {
        const auto handler = OnAdvanced;
        GuardHandler([&] { handler(this, Key); });
    }
}

void TMSMediaPlayer::PlaybackFailed(const GstProblem& Problem) {
    // The handlers below may load another file, which ends this playback: nothing of it is
    // touched after them, and the error is reported first, while it is still this file's.
    SetError(Problem);
    FAtEnd = false;
    if (FPlayback) FPlayback->Pause();
    FTarget = tgStopped;
    // Whoever hears of the error (and looks at the state while its box shows) finds the control
    // stopped; the change is announced after the error, so that a host that goes on to the next
    // item does so once this failure has been told.
    const int old = FPlayState;
    // Set directly so that no event comes before the error.
    FPlayState = mpsStopped;
    const QPointer<TMSMediaPlayer> self(this);
    FireError();
    // Returns when a handler destroyed the control, when it was already stopped, or when a handler
    // changed the state meanwhile, such as by playing another file, so no stale stop is announced.
    if (!self || old == mpsStopped || FPlayState != mpsStopped) return;
    if (SendPlayStateChangeEvents && OnPlayStateChange) {
        const auto handler = OnPlayStateChange;
        GuardHandler([&] { handler(this, old, mpsStopped); });
    }
}

// Reached states that do not match the target are ignored, e.g. a pause reached after Play was
// called again.
void TMSMediaPlayer::StateReached(bool Playing) {
    if (Playing && FTarget == tgPlaying)
        SetPlayState(mpsPlaying);
    else if (!Playing && FTarget == tgPaused)
        SetPlayState(mpsPaused);
}

// Only an end reached while playing counts; an end during a Stop or pause is ignored.
void TMSMediaPlayer::EndOfStream() {
    if (FTarget != tgPlaying) return;
    FTarget = tgStopped;
    // The sound server still plays the last of the file: the rewind waits for the next command,
    // or for the sound to have ended.
    FAtEnd = true;
    GstPlayback* playback = FPlayback.get();
    // The timer rewinds only if the same playback is still loaded and still at its end; a Play or
    // a new file in between leaves it nothing to do, and its context object keeps it from running
    // after the control is destroyed.
    QTimer::singleShot(GstPlayback::kEndTailMs, this, [this, playback] {
        if (FAtEnd && FPlayback.get() == playback) GuardHandler([this] { Rewind(); });
    });
    SetPlayState(mpsStopped);
}

// Paints black, then the last frame placed by VideoFrameRect; without video or a frame the area
// stays black.
void TMSMediaPlayer::PaintPicture(QPainter& Painter, QRect Area, bool Fit) const {
    Painter.fillRect(Area, Qt::black);
    if (!FPlayback || !FPlayback->HasVideo()) return;
    const QImage frame = FPlayback->LastFrame();
    if (frame.isNull()) return;
    Painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Painter.drawImage(VideoFrameRect(frame.size(), Area, Fit), frame);
}

void TMSMediaPlayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // In full screen the picture is in its own window.
    if (FullScreenWindow())
        painter.fillRect(rect(), Qt::black);
    else
        PaintPicture(painter, rect(), FDisplaySize != 0);
}

// Handlers get the button value, the modifier bits and the position; unless SendMouseClickEvents
// is set and a handler exists, nothing is reported.
void TMSMediaPlayer::MouseEvent(QMouseEvent* Event, bool Double, QPoint Position) {
    const auto& handler = Double ? OnDblClick : OnMouseUp;
    if (!SendMouseClickEvents || !handler) return;
    const short button = ButtonCode(Event->button());
    const short shift = ShiftCode(Event->modifiers());
    GuardHandler([&] { handler(this, button, shift, Position.x(), Position.y()); });
}

// Position relative to the control.
void TMSMediaPlayer::mouseDoubleClickEvent(QMouseEvent* event) {
    MouseEvent(event, true, event->position().toPoint());
}

void TMSMediaPlayer::mouseReleaseEvent(QMouseEvent* event) {
    MouseEvent(event, false, event->position().toPoint());
}

// Esc in full screen leaves it before any report. Keys without text, such as arrows, are not
// reported: in full screen they are accepted, in the control they go to QWidget. The code is the
// text's first UTF-16 unit, so "a" gives 97, and Esc gives 27.
void TMSMediaPlayer::KeyEvent(QKeyEvent* Event, bool FullScreen) {
    const QString text = Event->text();
    const bool escape = Event->key() == Qt::Key_Escape;
    if (FullScreen && escape) GuardHandler([this] { SetDisplaySize(FSizeBeforeFullScreen); });
    if (!SendKeyboardEvents || !OnKeyPress || text.isEmpty()) {
        if (FullScreen)
            Event->accept();
        else
            QWidget::keyPressEvent(Event);
        return;
    }
    short code = escape ? short(27) : short(text.at(0).unicode());
    GuardHandler([&] { OnKeyPress(this, code); });
}

void TMSMediaPlayer::keyPressEvent(QKeyEvent* event) {
    KeyEvent(event, false);
}
