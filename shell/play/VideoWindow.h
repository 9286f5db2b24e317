#pragma once
// The video window: hosts the media player control through which the player plays files, shows
// the picture of video items, switches the control to full screen and back, keeps its own
// placement, and carries a small copy of the main window's transport, position and volume
// controls.
//
// Full screen belongs to the control: its picture moves into a top-level window of its own, so
// this window hides meanwhile and a watch timer shows it again once the control has left full
// screen, whichever way that happened (Esc shows it at once).
//
// The copies act through the main window's own controls (VideoWindowLinks): moving this position
// bar moves the main one, which seeks and updates the texts; the mute button and the volume bar
// set the main window's and run its handlers. The main window keeps these copies in step the
// other way.

#include "platform/app/Classes.h"
#include "shell/mainwindow/FormPlacement.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QAbstractSlider;
class QAction;
class QMenu;
class QSlider;
class QTimer;
class QToolBar;
class QToolButton;
class TAction;
class TMSMediaPlayer;
class TZRTrackBar;

// What the video window borrows from the main window; any member may be missing.
struct VideoWindowLinks {
    // Play, Pause, Stop, Rewind, Previous Item and Next Item.
    QAction* Play = nullptr;
    QAction* Pause = nullptr;
    QAction* Stop = nullptr;
    QAction* Rewind = nullptr;
    QAction* Previous = nullptr;
    QAction* Next = nullptr;
    // The main position bar and its seek on letting go.
    QAbstractSlider* Position = nullptr;
    std::function<void()> PositionEndScroll;
    // The main mute button and its handler; the main volume bar.
    QAbstractButton* Mute = nullptr;
    std::function<void()> MuteClick;
    QAbstractSlider* Volume = nullptr;
};

// Default placement: 200 x 200 in the middle of a screen of ScreenSize.
QRect DefaultVideoPlacement(QSize ScreenSize);

class TfrmMP : public QWidget {
    Q_OBJECT
public:
    // Owner: the main window, which frees it with itself.
    explicit TfrmMP(VideoWindowLinks Links, QWidget* Owner = nullptr);
    ~TfrmMP() override;

    void FormCreate();
    void FormDestroy();
    void LoadVideoPlacement();
    void SaveVideoPlacement();
    // Turns the control's events off, so that none reaches objects being destroyed.
    void SwitchOffEvents();

    void FullScreenExecute();
    void AutoSizeExecute();
    void DefaultSizeExecute();
    void FullScreenUpdate();
    void AutoSizeUpdate();
    void DefaultSizeUpdate();
    // Runs the three update handlers.
    void UpdateActions();
    void TimerTimer();

    void MPlayerKeyPress(short& Key);
    void MPlayerDblClick();
    void MPlayerMouseUp(short Button, int X, int Y);
    void tbrPositionChange();
    void tbrPositionEndScroll();
    void sbMuteClick();
    void tbrVolumeChange();

    // The main window's controls changed: the copies follow without acting.
    void FollowPosition(int Percent);
    void FollowMute(bool Down);
    void FollowVolume(int Value);
    // The mixer moved the main window's volume bar and mute button (values, range, or whether
    // the mixer offers them at all): the copies take all of it, without acting.
    void FollowVolumeControls(const QSlider& Volume, const QAbstractButton& Mute);

    // --- Designed parts -----------------------------------------------------------------------
    TMSMediaPlayer* MPlayer = nullptr;
    QWidget* ControlBar = nullptr;
    QToolBar* ToolBar = nullptr;
    TZRTrackBar* tbrPosition = nullptr;
    QToolButton* sbMute = nullptr;
    TZRTrackBar* tbrVolume = nullptr;
    QMenu* PopupMenu = nullptr;
    TAction* FullScreen = nullptr;
    TAction* AutoSize = nullptr;
    TAction* DefaultSize = nullptr;
    // The full-screen watch.
    QTimer* Timer = nullptr;
    // The control's display size before full screen was chosen.
    int SavedDisplaySize = 0;

protected:
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void CreateActions();
    void CreateControls();

    VideoWindowLinks FLinks;
    // Where the user left the window; saved at the end.
    QRect FPlacement;
    bool FDestroyed = false;
};

// The video window while it exists.
extern QPointer<TfrmMP> frmMP;
