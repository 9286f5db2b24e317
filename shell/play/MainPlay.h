#pragma once
// The main window's play coordination: between the play lists, which choose what to play, and the
// player, which plays it. It makes a list the playing list when that list names an item, loads,
// logs and starts the item, hears the player's state and, when an item has ended, asks the
// playing list for the next one.
//
// Going on without a gap. Before an item plays, and again whenever the playing list's answer
// changes (its items, order, modes, marks or selection), the player is told what the automatic
// advance would play after it (PlayListDocument::UpcomingItems). When the player goes on to one
// of those by itself, the list moves to it as its own advance would have (PlayerAdvanced): the
// item is logged and shown, nothing is loaded or chosen again. Where the player cannot go on by
// itself (a pause between items, a stop after this item, a CD track), the item ends and the list
// chooses as usual. It owns the transport actions (Play, Pause, Stop, Rewind, Eject,
// Previous Item, Next Item, Break After This Item) that the menus, tool bars, palette, command
// line and remote commands share, the position bar with its 500 ms poll, and the rate controls.
//
// Failed starts. With error boxes on, the player shows each failure and nothing is retried. With
// them off, a failed start is tried again after a short wait: the first time with Play on the
// active list (whose focused entry is the failed one), and, when the user asked to keep playing,
// each later time with Next Item. From the third failure in a row the error window says so and
// offers Stop. The wait is a single-shot timer, never a wait inside the failed start, so an
// endless run of failures (a looping list of unplayable files) keeps the stack and memory flat;
// meanwhile RemoteBusy tells remote commands that the program is busy.
//
// Missing files reached by the automatic advance are skipped like ended items. A skip that meets
// another missing file returns to the outermost start, which goes on in a loop and gives up (stops
// the list) after as many skips in a row as the list has items, so a looping list of deleted files
// ends after one pass instead of recursing.
//
// The class needs no main window. What the play state means for the rest of the program (the
// tray icon's picture, the caption, the status bar's time panels, the floating palette's
// buttons, progress and hints) it tells through its signals, which those parts connect to
// directly; the lists' roles it asks of a MainPlayHost (the main window's roles part,
// MainListRoles), the video window of a PlayVideoHost. Everything runs on the GUI thread;
// exceptions raised by a handler reach the caller (the list's event, the action), and the Qt entry
// points (actions, timers, the bars) end them in GuardHandler.

#include "catalogue/PlayList.h"
#include "playback/Player.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>

class QAction;
class TAction;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;
class QWidget;
class TZRTrackBar;
class TfrmError;
struct TPreferences;

// What play coordination asks about the roles of the lists.
class MainPlayHost {
public:
    // The list of the focused pane or play-list window; nullptr when none was recorded.
    virtual TPlayList* RecordedActivePL() = 0;
    // The list inside the main window's play-list pane; nullptr when it has none.
    virtual TPlayList* PlayListPanePL() = 0;
    // The default list for play-list work; nullptr means the active list.
    virtual TPlayList* DefaultListPL() = 0;

protected:
    ~MainPlayHost() = default;
};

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

class MainPlay : public QObject {
    Q_OBJECT
public:
    // Controls are made as children of ControlParent (the main window), the actions as children
    // of this object; the error window disables ControlParent while it shows. While
    // WindowDestroying holds, the player's events are ignored.
    MainPlay(TPlayer& Player, TPreferences& Prefs, MainPlayHost& Lists, PlayVideoHost& Video,
             QWidget* ControlParent, const bool& WindowDestroying);
    ~MainPlay() override;
    MainPlay(const MainPlay&) = delete;
    MainPlay& operator=(const MainPlay&) = delete;

    // Connects the list's play signals (ItemToPlay, AudioChange, Interval, IntervalDone,
    // NoNextItem, StopPlaybackAndReleaseFileHandle, ResumePlaybackAndLockFile) to this object;
    // every pane's and play-list window's list is bound. Without PlayItems the list's ItemToPlay
    // is left to the caller. The list's button status goes through its pane, whose
    // ChangeButtonStatus the host sends to UpdatePrevNextActions.
    void BindList(TPlayList* List, bool PlayItems = true);
    // Binds the player's OnStateChange, OnRateChange and OnErrorDisplayChange.
    void BindPlayer();

    // --- Which list a command acts on -----------------------------------------------------
    // Raises ETAVError when there is no list at all.
    TPlayList* GetActivePL();
    TPlayList* GetPlayingOrActivePL();
    TPlayList* PlayingDefaultPL();
    TPlayList* PlayingPL() const { return FPlayingPL.data(); }
    // Makes List the playing list (nullptr: none) without touching the player; for windows that
    // hand play from one list to another, such as the palette's pop-up.
    void SetPlayingPL(TPlayList* List);

    // --- Handlers of list events ----------------------------------------------------------
    void PlayItem(QObject* Sender, TTAVObject* Item);
    void AudioChange(QObject* Sender, TAudioAction Action);
    void Interval(QObject* Sender);
    void IntervalDone(QObject* Sender);
    void NoNextItem(QObject* Sender);
    void StopPlaybackAndReleaseFileHandle(QObject* Sender);
    void ResumePlaybackAndLockFile(QObject* Sender, const QString& NewFileName);

    // --- Handlers of player events --------------------------------------------------------
    void PlayerStateChange(QObject* Sender, TPlayState State, bool Ejected);
    // The player went on, without a gap, to an item the playing list named.
    void PlayerAdvanced(QObject* Sender, TTAVObject* Item);
    void PlayerRateChange(QObject* Sender);
    void PlayerErrorDisplayChange(QObject* Sender);

    // --- Playing-list control -------------------------------------------------------------
    bool PlayNextItem();
    void StopPlayingList();
    // List is the playing list no longer (its window is closing); what plays plays on, and
    // nothing follows it.
    void ReleasePlayingPL(TPlayList* List);
    void CloseErrorWindow();

    // --- Retries --------------------------------------------------------------------------
    void RetryAfterPlayError(bool Failed);
    bool ShouldRetry();
    void ResetRetry();
    // A retry is waiting for its timer.
    bool RetryPending() const;

    // --- Transport actions ----------------------------------------------------------------
    // Code that starts one on its own runs it with RunAction (platform/app/ActionList.h), which
    // runs the Play action's update handler first and nothing when the action is then disabled.
    TAction* AudioPlay = nullptr;
    TAction* AudioPause = nullptr;
    TAction* AudioStop = nullptr;
    TAction* AudioRewind = nullptr;
    TAction* AudioEject = nullptr;
    TAction* AudioPrevious = nullptr;
    TAction* AudioNext = nullptr;
    TAction* AudioBreakAfterThisItem = nullptr;
    // The play-mode and loop-mode actions that UpdateAudioActions checks; the host sets those it
    // has (loop play list, random play, auto play; loop item once, loop item forever).
    QAction* PlayModeActions[3] = {};
    QAction* LoopModeActions[2] = {};

    void AudioPlayExecute();
    void AudioPauseExecute();
    void AudioStopExecute();
    void AudioRewindExecute();
    void AudioEjectExecute();
    void AudioNextExecute();
    void AudioPreviousExecute();
    void SetPopupShowExecute();
    void AudioPlayUpdate();
    void UpdatePrevNextActions();
    void UpdateAudioActions();
    // The action's caption without "&", then " - " and Name when Name is not empty; empty
    // without an action.
    static QString ActionHintText(const QAction* Action, const QString& Name);
    // An action's whole hint: its short part, "|", its long part.
    static QString ActionHint(const QAction* Action);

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

    // --- Caption and tray -----------------------------------------------------------------
    // The caption: the display text and the program's name while something plays or the
    // playing list pauses between items, else the program's name. A non-empty Text is the
    // display text as it stands.
    void UpdateCaption(const QString& Text = QString());
    // 0 normal, 1 playing, 2 paused; other values do nothing.
    void SetTrayIcon(int Icon);
    int TrayIcon() const { return FTrayIcon; }
    const QString& DisplayText() const { return FDisplayText; }
    const QString& Caption() const { return FCaption; }

    // --- State ----------------------------------------------------------------------------
    bool UserStopped = false;
    int PlayErrorCount = 0;
    bool PlayErrorAbort = false;
    bool RemoteBusy = false;
    bool SavedRemoteBusy = false;
    bool PlayErrorPending = false;
    // The wait before a retry, in milliseconds.
    int RetryDelay = 500;

signals:
    // The tray icon's picture: 0 normal, 1 playing, 2 paused.
    void TrayIconChanged(int Icon);
    // The player's error box shows (Showing) or went: meanwhile the tray does nothing.
    void ErrorDisplayChanged(bool Showing);
    // The new caption of the main window (also the application title and the tray hint) and the
    // display text of the playing item.
    void CaptionChanged(const QString& Caption, const QString& DisplayText);
    // Status panels 0 (length), 1 (position) and 2 (remaining).
    void TimePanelChanged(int Panel, const QString& Text);
    // The player paused (Paused) or left the pause: the palette's Pause button follows.
    void PausedChanged(bool Paused);
    // After each player state change, and after the player went on by itself: StopEnabled while
    // something plays or pauses.
    void StateChanged(bool StopEnabled);
    // The playing list stopped: the palette shows its buttons again.
    void PlayingListStopped();
    // The position bar's percentage and the label text of step one of a position change
    // ("50 %").
    void ProgressChanged(int Percent, const QString& PercentText);
    // Length, Position and Remaining in milliseconds, -1 each for a reading left as it is.
    void TimesChanged(qint64 Length, qint64 Position, qint64 Remaining);
    // The position controls were enabled or disabled (then every reading is unknown).
    void ProgressEnabledChanged(bool Enabled);
    // The hints of Play, Previous Item or Next Item changed.
    void HintsChanged();

private:
    void CreateActions();
    void CreateControls(QWidget* Parent);
    // The body of PlayItem: one start, without the skipping of missing files.
    void StartItem(QObject* Sender, TTAVObject* Item);
    void PlayingListDestroyed();
    // Tells the player what follows its item in the playing list (nothing without one).
    void SubmitUpcoming();
    // The missing-file case of PlayItem: skips in a loop at the outermost start.
    void SkipMissingItem();
    void RetryTimerTimer();
    // Answers whether the hint changed.
    bool SetActionHint(QAction* Action, const QString& Name);
    bool ListPausing() const;
    void ShowErrorWindow();

    TPlayer& FPlayer;
    TPreferences& FPrefs;
    MainPlayHost& FHost;
    PlayVideoHost& FVideo;
    QWidget* FControlParent;
    const bool& FWindowDestroying;
    QPointer<TPlayList> FPlayingPL;
    QMetaObject::Connection FPlayingDestroyed;
    QMetaObject::Connection FPlayingUpcoming;
    QTimer* FRetryTimer = nullptr;
    // A start caught by the retry's action; set by PlayItem.
    bool FStartedDuringRetry = false;
    // The depth of PlayItem calls, and a skip asked for by a nested one.
    int FPlayItemDepth = 0;
    bool FSkipPending = false;
    // The rate bar is being set from the player's rate.
    bool FSettingRate = false;
    int FTrayIcon = 0;
    QString FDisplayText;
    QString FCaption;
};
