#pragma once
// The media player control: a widget that plays one local media file through GStreamer and draws
// its video inside itself.
//
// - Setting FileName opens the file: it is made ready to play (with a time-out) before the setter
//   returns, so IsDurationValid, Duration and ImageSourceWidth can be read at once. With AutoStart
//   on (it is off after creation), it then starts playing. A file that cannot be opened sets the
//   error flag, description and code and fires OnError before the setter returns. Setting '' closes
//   and releases the file.
// - Play starts or resumes; the playing state arrives only through OnPlayStateChange, on the GUI
//   thread, once sound and picture run. Play without an open file raises Exception.
// - Pause pauses a playing file (the paused state arrives through the event); Stop stops and
//   rewinds, and PlayState reads stopped as soon as Stop returns. At the end of the file the
//   control stops and rewinds.
// - PlayState: 0 stopped (also while no file is open), 1 paused, 2 playing, 3 waiting (opening
//   or changing state).
// - Error codes: 1000 + GStreamer's code for resource errors (1003: the file was not found),
//   2000 + code for stream errors (decoding, unknown format), 3000 + code for core errors,
//   4000 + code for library errors, 5000 a time-out (also a sound output that stopped
//   answering), 6000 a refused redirect, 9000 other. A play that fails reports one error; the
//   next Play loads the file afresh and plays on from where it stopped.
// - Rate is the playback speed, 1 normal; the pitch is kept where GStreamer's scaletempo exists.
// - DisplaySize: 0 the video's own size (shrunk to fit), 3 full screen, 4 and the other sizes
//   scaled to fit the control.
// - Full screen (display size 3) moves the picture into a frameless top-level window of the
//   control's own that covers the screen the control's window is on. It is no child of that
//   window, so hiding the window leaves the picture on the screen. Double clicks, mouse buttons and
//   keys there reach the control's events, with mouse positions in screen coordinates. Esc is the
//   control's own way out: the display size goes back to the one before full screen, then
//   OnKeyPress fires with 27. Any other display size puts the picture back into the control.
// - Each event fires only while its Send...Events switch is on (all on after creation).
// - Events fire on the GUI thread; exceptions from handlers are shown, never passed on.
//
// Measuring role (off after creation): the control only tells lengths. It stays hidden and never
// plays (Play raises); setting FileName measures the file without opening it for play
// (MediaLengthProbe.h), off the GUI thread and within MeasureTimeoutMs, and IsDurationValid and
// Duration then tell its length; a file that cannot be measured leaves the duration invalid. No
// event fires, except OnMeasureWait every few milliseconds while a measurement waits: the host
// keeps its messages going there. A handler run from it may call CancelMeasure, which ends the
// measurement at once with no valid duration, or even destroy the control: SetFileName then
// returns without touching it. The file is closed again before SetFileName returns.

#include "platform/BuildConfig.h"
#include "platform/app/Classes.h"
#include "platform/media/MediaQueue.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class GstPlayback;
struct GstProblem;
class MediaLengthProbe;
class QPainter;

enum : int {
    mpsStopped = 0,
    mpsPaused = 1,
    mpsPlaying = 2,
    mpsWaiting = 3,
};

class TMSMediaPlayer : public QWidget {
public:
    explicit TMSMediaPlayer(QWidget* Parent = nullptr);
    ~TMSMediaPlayer() override;

    QString FileName() const { return FFileName; }
    void SetFileName(const QString& Value);
    double CurrentPosition() const;
    void SetCurrentPosition(double Seconds);
    double Rate() const { return FRate; }
    void SetRate(double Value);
    int DisplaySize() const { return FDisplaySize; }
    void SetDisplaySize(int Value);
    bool AutoStart() const { return FAutoStart; }
    void SetAutoStart(bool Value) { FAutoStart = Value; }
    double Duration() const;
    bool IsDurationValid() const;
    int ImageSourceWidth() const;
    int ImageSourceHeight() const;
    bool HasError() const { return FHasError; }
    QString ErrorDescription() const { return FErrorDescription; }
    int ErrorCode() const { return FErrorCode; }
    int PlayState() const { return FPlayState; }

    bool SendErrorEvents = true;
    bool SendKeyboardEvents = true;
    bool SendMouseClickEvents = true;
    bool SendOpenStateChangeEvents = true;
    bool SendPlayStateChangeEvents = true;
    bool SendWarningEvents = true;

    void Play();
    void Stop();
    void Pause();

    // Going on without a gap: the files that should follow the one now playing, each with a key of
    // the caller's (GstPlayback.h). When a queued file begins to sound it is the control's file
    // (FileName, Duration, CurrentPosition and the picture tell of it), the control plays on, and
    // OnAdvanced reports its key; no play-state change is reported for it. Setting FileName, Stop
    // and the end of the last file forget the queue.
    void SetQueue(const MediaQueue& Files);
    std::function<void(QObject* Sender, quint64 Key)> OnAdvanced;

    bool Measuring() const { return FMeasuring; }
    void SetMeasuring(bool Value);
    int MeasureTimeoutMs() const { return FMeasureTimeoutMs; }
    void SetMeasureTimeoutMs(int Value);
    void CancelMeasure();
    TNotifyEvent OnMeasureWait;

    // The picture's own window while the display size is full screen, else nullptr.
    QWidget* FullScreenWindow() const;

    std::function<void(QObject* Sender, int OldState, int NewState)> OnPlayStateChange;
    // Open states: 0 closed, 6 open.
    std::function<void(QObject* Sender, int OldState, int NewState)> OnOpenStateChange;
    std::function<void(QObject* Sender)> OnError;
    std::function<void(QObject* Sender, int WarningType, int Param, const QString& Description)>
        OnWarning;
    // Button: 1 left, 2 right, 4 middle; ShiftState: 1 Shift, 2 Ctrl, 4 Alt.
    std::function<void(QObject* Sender, short Button, short ShiftState, int X, int Y)> OnDblClick;
    std::function<void(QObject* Sender, short Button, short ShiftState, int X, int Y)> OnMouseUp;
    std::function<void(QObject* Sender, short& CharacterCode)> OnKeyPress;

    static constexpr int kOpenTimeoutMs = 10000 * TAVELIN_TIMEOUT_SCALE;
    static constexpr int kSeekTimeoutMs = 5000 * TAVELIN_TIMEOUT_SCALE;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum Target { tgStopped, tgPaused, tgPlaying };
    void Unload();
    void SetPlayState(int State);
    void SetOpen(bool Open);
    void SetError(const GstProblem& Problem);
    void FireError();
    void StateReached(bool Playing);
    void EndOfStream();
    void Advanced(quint64 Key);
    void PlaybackFailed(const GstProblem& Problem);
    void Rewind();
    void ApplyDisplaySize();
    void Measure(const QString& FileName);
    void RefreshPicture();
    void PaintPicture(QPainter& Painter, QRect Area, bool Fit) const;
    void MouseEvent(QMouseEvent* Event, bool Double, QPoint Position);
    void KeyEvent(QKeyEvent* Event, bool FullScreen);
    friend class FullScreenPicture;

    std::unique_ptr<GstPlayback> FPlayback;
    QString FFileName;
    double FRate = 1.0;
    bool FRateApplied = true;
    int FDisplaySize = 0;
    bool FAutoStart = false;
    bool FHasError = false;
    QString FErrorDescription;
    int FErrorCode = 0;
    int FPlayState = mpsStopped;
    bool FOpen = false;
    Target FTarget = tgStopped;
    bool FAtEnd = false;             // ended; the rewind is still to come
    mutable qint64 FDurationMs = -1; // -1 until GStreamer knows it; some parsers learn it late
    int FSizeBeforeFullScreen = 0;
    std::unique_ptr<QWidget> FFullScreen;
    bool FMeasuring = false;
    int FMeasureTimeoutMs;
    std::unique_ptr<MediaLengthProbe> FProbe;
};

// The control's error code for a GStreamer failure (see above).
int MSMediaPlayerErrorCode(const GstProblem& Problem);

// True when the media player control can work here: GStreamer's playbin and the elements that
// draw video into the control exist. The environment variable TAVELIN_FORCE_MCI (any value but
// "" and "0") answers False, so that the program takes its MCI path.
bool IsMediaPlayerControlInstalled();
// True when TAVELIN_FORCE_MCI asks for the MCI path; needs no GStreamer, so a start can read it
// and keep to it when the back end is chosen later.
bool MediaPlayerControlForcedOff();
