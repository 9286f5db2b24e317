#pragma once
// The position bar and the rate controls of the main window. The bar is polled every 500 ms
// while something plays or pauses (the poll is started and stopped by the play coordination, as
// the player's state changes); the video window's position bar follows it. While the bar is
// dragged the time panels show where letting go would land, and letting go seeks, across the
// whole play list when its counters count the whole list. The rate bar and the rate menu set the
// player's rate, and the bar follows the rate the player reports.
//
// What the bar shows is told through the signals (the status bar's time panels, the floating
// palette's progress and times). Everything runs on the GUI thread; the Qt entry points (the
// timer, the bars, the menu) end their exceptions in GuardHandler.

#include "playback/Player.h"

#include <QObject>
#include <QString>

class MainPlay;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;
class QWidget;
class TZRTrackBar;

// What play coordination asks of the video window: an item started through the media player
// control; the video window's position bar, which follows the main one.
class PlayVideoHost {
public:
    virtual void MediaControlItemStarted() = 0;
    virtual bool VideoPositionDragging() = 0;
    virtual void SetVideoPosition(int Percent) = 0;
    virtual void EnableVideoPosition(bool Enabled) = 0;

protected:
    ~PlayVideoHost() = default;
};

// Rate mapping between the rate bar (0..200) and the player's rate: the lower half of the bar
// spans half speed to normal speed, the upper half normal to double speed.
double RateFromBar(int Bar);
// The bar's position for Rate, held within 0..200 (rates below half or above double speed keep
// the bar at its ends).
int BarFromRate(double Rate);

class PlayPosition : public QObject {
    Q_OBJECT
public:
    // The bars, the label and the rate button are made as children of ControlParent (the main
    // window), the poll's timer as a child of this object. Play answers which list plays.
    PlayPosition(TPlayer& Player, PlayVideoHost& Video, const MainPlay& Play,
                 QWidget* ControlParent, QObject* Parent);

    // --- Position bar and timer -----------------------------------------------------------
    QTimer* Timer = nullptr;
    TZRTrackBar* tbrPosition = nullptr;
    QLabel* lblPosition = nullptr;
    void TimerTimer();
    bool IsPositionDragging();
    void tbrPositionChange();
    void tbrPositionEndScroll();
    // Length, Position and Remaining in milliseconds, -1 each to leave that panel alone.
    void UpdatePositionDisplay(qint64 Length, qint64 Position, qint64 Remaining);
    void EnablePositionControls(bool Enable);

    // --- Rate -----------------------------------------------------------------------------
    TZRTrackBar* tbrRate = nullptr;
    QToolButton* sbRate = nullptr;
    QMenu* RatePopupMenu = nullptr;
    void ChangeRate(QObject* Sender);
    void tbrRateChange();
    void PlayerRateChange(QObject* Sender);
    // The rate bar and button: usable only while the media player control plays.
    void EnableRateControls(bool Enable);

signals:
    // Status panels 0 (length), 1 (position) and 2 (remaining).
    void TimePanelChanged(int Panel, const QString& Text);
    // The position bar's percentage and the label text of step one of a position change
    // ("50 %").
    void ProgressChanged(int Percent, const QString& PercentText);
    // Length, Position and Remaining in milliseconds, -1 each for a reading left as it is.
    void TimesChanged(qint64 Length, qint64 Position, qint64 Remaining);
    // The position controls were enabled or disabled (then every reading is unknown).
    void ProgressEnabledChanged(bool Enabled);

private:
    void CreateControls(QWidget* Parent);

    TPlayer& FPlayer;
    PlayVideoHost& FVideo;
    const MainPlay& FPlay;
    // The rate bar is being set from the player's rate.
    bool FSettingRate = false;
};
