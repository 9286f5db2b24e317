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
// chooses as usual.
//
// Its parts: the transport actions (Transport, PlayTransport.h), the position bar with its 500 ms
// poll and the rate controls (Position, PlayPosition.h), and what follows a failed start
// (Retries, PlayRetries.h). It owns them and tells them the player's state.
//
// Missing files reached by the automatic advance are skipped like ended items. A skip that meets
// another missing file returns to the outermost start, which goes on in a loop and gives up (stops
// the list) after as many skips in a row as the list has items, so a looping list of deleted files
// ends after one pass instead of recursing.
//
// The class needs no main window. What the play state means for the rest of the program (the
// tray icon's picture, the caption, the floating palette's buttons) it tells through its
// signals, the time panels, progress and hints through its parts' signals, which those parts of
// the window connect to directly; the lists' roles it asks of a MainPlayHost (the main window's
// roles part, MainListRoles), the video window of a PlayVideoHost. Everything runs on the GUI
// thread; exceptions raised by a handler reach the caller (the list's event, the action), and the
// Qt entry points (actions, timers, the bars) end them in GuardHandler.

#include "catalogue/views/PlayList.h"
#include "playback/Player.h"
#include "shell/play/PlayPosition.h"
#include "shell/play/PlayRetries.h"
#include "shell/play/PlayTransport.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>

class QWidget;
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

class MainPlay : public QObject {
    Q_OBJECT
public:
    // Controls are made as children of ControlParent (the main window), the actions as children
    // of the transport part; the error window disables ControlParent while it shows. While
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
    // Binds the player's OnStateChange, OnAdvanced, OnRateChange and OnErrorDisplayChange.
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
    void PlayerErrorDisplayChange(QObject* Sender);

    // --- Playing-list control -------------------------------------------------------------
    bool PlayNextItem();
    void StopPlayingList();
    // List is the playing list no longer (its window is closing); what plays plays on, and
    // nothing follows it.
    void ReleasePlayingPL(TPlayList* List);

    // --- Parts ----------------------------------------------------------------------------
    PlayTransport& Transport() const { return *FTransport; }
    PlayPosition& Position() const { return *FPosition; }
    PlayRetries& Retries() const { return *FRetries; }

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
    // The user stopped: the item's end stops the playing list instead of going on.
    bool UserStopped = false;

signals:
    // The tray icon's picture: 0 normal, 1 playing, 2 paused.
    void TrayIconChanged(int Icon);
    // The player's error box shows (Showing) or went: meanwhile the tray does nothing.
    void ErrorDisplayChanged(bool Showing);
    // The new caption of the main window (also the application title and the tray hint) and the
    // display text of the playing item.
    void CaptionChanged(const QString& Caption, const QString& DisplayText);
    // The player paused (Paused) or left the pause: the palette's Pause button follows.
    void PausedChanged(bool Paused);
    // After each player state change, and after the player went on by itself: StopEnabled while
    // something plays or pauses.
    void StateChanged(bool StopEnabled);
    // The playing list stopped: the palette shows its buttons again.
    void PlayingListStopped();

private:
    // The body of PlayItem: one start, without the skipping of missing files.
    void StartItem(QObject* Sender, TTAVObject* Item);
    void PlayingListDestroyed();
    // Tells the player what follows its item in the playing list (nothing without one).
    void SubmitUpcoming();
    // The missing-file case of PlayItem: skips in a loop at the outermost start.
    void SkipMissingItem();
    bool ListPausing() const;

    TPlayer& FPlayer;
    TPreferences& FPrefs;
    MainPlayHost& FHost;
    PlayVideoHost& FVideo;
    const bool& FWindowDestroying;
    // Children of this object.
    PlayTransport* FTransport;
    PlayPosition* FPosition;
    PlayRetries* FRetries;
    QPointer<TPlayList> FPlayingPL;
    QMetaObject::Connection FPlayingDestroyed;
    QMetaObject::Connection FPlayingUpcoming;
    // The depth of PlayItem calls, and a skip asked for by a nested one.
    int FPlayItemDepth = 0;
    bool FSkipPending = false;
    int FTrayIcon = 0;
    QString FDisplayText;
    QString FCaption;
};
