// Play coordination: which list a command acts on, the handlers of the lists' and the player's
// events, starting items, skipping missing files, the retries after failed starts and the error
// window. The transport actions, the position bar and the rate are in MainPlayControls.cpp.
#include "shell/play/MainPlay.h"

#include "base/TAVError.h"
#include "base/ZRTools.h"
#include "base/ZRTrackB.h"
#include "platform/app/ActionList.h"
#include "platform/app/Application.h"
#include "platform/app/SysUtils.h"
#include "shell/play/ErrorWindow.h"
#include "shell/preferences/Preferences.h"

#include <QAction>
#include <QFileInfo>
#include <QTimer>
#include <QToolButton>

namespace {

// Restores a counter on every way out.
struct DepthGuard {
    int& Depth;
    explicit DepthGuard(int& depth) : Depth(depth) { ++Depth; }
    ~DepthGuard() { --Depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

} // namespace

MainPlay::MainPlay(TPlayer& Player, TPreferences& Prefs, MainPlayHost& Lists, PlayVideoHost& Video,
                   QWidget* ControlParent, const bool& WindowDestroying)
    : FPlayer(Player), FPrefs(Prefs), FHost(Lists), FVideo(Video), FControlParent(ControlParent),
      FWindowDestroying(WindowDestroying) {
    CreateActions();
    CreateControls(ControlParent);
    FRetryTimer = new QTimer(this);
    FRetryTimer->setSingleShot(true);
    connect(FRetryTimer, &QTimer::timeout, this,
            [this] { GuardHandler([this] { RetryTimerTimer(); }); });
}

MainPlay::~MainPlay() {
    FRetryTimer->stop();
    disconnect(FPlayingDestroyed);
    disconnect(FPlayingUpcoming);
    if (frmError) {
        frmError->OnClosed = nullptr;
        delete frmError.data();
    }
    // The player may outlive this object for a moment: it must not call into it.
    FPlayer.OnStateChange = nullptr;
    FPlayer.OnAdvanced = nullptr;
    FPlayer.OnRateChange = nullptr;
    FPlayer.OnErrorDisplayChange = nullptr;
}

void MainPlay::BindList(TPlayList* List, bool PlayItems) {
    if (!List) return;
    // A list bound again is heard once.
    constexpr auto once = Qt::UniqueConnection;
    if (PlayItems) connect(List, &TPlayList::ItemToPlay, this, &MainPlay::PlayItem, once);
    connect(List, &TPlayList::AudioChange, this, &MainPlay::AudioChange, once);
    connect(List, &TPlayList::Interval, this, &MainPlay::Interval, once);
    connect(List, &TPlayList::IntervalDone, this, &MainPlay::IntervalDone, once);
    connect(List, &TPlayList::NoNextItem, this, &MainPlay::NoNextItem, once);
    connect(List, &TPlayList::StopPlaybackAndReleaseFileHandle, this,
            &MainPlay::StopPlaybackAndReleaseFileHandle, once);
    connect(List, &TPlayList::ResumePlaybackAndLockFile, this, &MainPlay::ResumePlaybackAndLockFile,
            once);
}

void MainPlay::BindPlayer() {
    FPlayer.OnStateChange = [this](QObject* s, TPlayState st, bool e) {
        PlayerStateChange(s, st, e);
    };
    FPlayer.OnAdvanced = [this](QObject* s, TTAVObject* item) { PlayerAdvanced(s, item); };
    FPlayer.OnRateChange = [this](QObject* s) { PlayerRateChange(s); };
    FPlayer.OnErrorDisplayChange = [this](QObject* s) { PlayerErrorDisplayChange(s); };
}

// --- Which list ------------------------------------------------------------------------------

TPlayList* MainPlay::GetActivePL() {
    if (TPlayList* list = FHost.RecordedActivePL()) return list;
    if (TPlayList* list = FHost.PlayListPanePL()) return list;
    throw ETAVError(QStringLiteral("TfrmMain.GetActivePL: There is no active Play List"));
}

TPlayList* MainPlay::GetPlayingOrActivePL() {
    if (FPlayingPL) return FPlayingPL.data();
    return GetActivePL();
}

TPlayList* MainPlay::PlayingDefaultPL() {
    if (FPlayingPL) return FPlayingPL.data();
    if (TPlayList* list = FHost.DefaultListPL()) return list;
    return GetActivePL();
}

void MainPlay::SetPlayingPL(TPlayList* List) {
    if (FPlayingPL == List) return;
    disconnect(FPlayingDestroyed);
    disconnect(FPlayingUpcoming);
    FPlayingPL = List;
    // Whatever changes what follows the playing item is told to the player at once.
    if (List)
        FPlayingUpcoming = connect(List->Document(), &PlayListDocument::UpcomingChanged, this,
                                   [this] { GuardHandler([this] { SubmitUpcoming(); }); });
    // A list destroyed during its pause between items never ends the pause: the controls the
    // pause disabled come back with the list's going.
    if (List)
        FPlayingDestroyed = connect(List, &QObject::destroyed, this, [this] {
            // The list is half gone already: the guarded pointer must not be read again.
            FPlayingPL = nullptr;
            PlayingListDestroyed();
        });
}

void MainPlay::ReleasePlayingPL(TPlayList* List) {
    if (!List || FPlayingPL != List) return;
    SetPlayingPL(nullptr);
    SubmitUpcoming();
    PlayingListDestroyed();
}

void MainPlay::PlayingListDestroyed() {
    GuardHandler([this] {
        EnablePositionControls(AudioStop->isEnabled());
        UpdateCaption();
    });
}

bool MainPlay::ListPausing() const {
    return FPlayingPL && FPlayingPL->Document()->InInterval();
}

// --- Starting an item --------------------------------------------------------------------------

void MainPlay::PlayItem(QObject* Sender, TTAVObject* Item) {
    if (FPlayItemDepth == 0) FSkipPending = false;
    const DepthGuard depth(FPlayItemDepth);
    StartItem(Sender, Item);
    // A missing file met by any start inside this one is skipped here, in a loop, not by a
    // start inside a start.
    if (FPlayItemDepth == 1 && FSkipPending) SkipMissingItem();
}

void MainPlay::StartItem(QObject* Sender, TTAVObject* Item) {
    // A new start ends whatever a stop of earlier was waiting for; a failure told before it (the
    // end of the item before, a warning) was that item's, not this start's.
    UserStopped = false;
    FPlayer.ErrorOccurred = false;
    FStartedDuringRetry = true;

    // The sender becomes the playing list; the list it replaces forgets its playing item.
    auto* list = qobject_cast<TPlayList*>(Sender);
    if (FPlayingPL && FPlayingPL != list) {
        const QPointer<TPlayList> old = FPlayingPL;
        old->ResetPlayback();
    }
    SetPlayingPL(list);
    if (!Item) throw ETAVError(QStringLiteral("TfrmMain.PlayItem: No item to play"));
    // The item must outlive whatever the handlers below do to the list.
    const TTAVObjectRef item(Item);

    switch (item->Kind) {
    case mtFile:
        if (QFileInfo::exists(item->FileName)) {
            FPlayer.SetTAVObject(item.get());
            break;
        }
        // The user asked for this very file, or wants every error shown: say it is gone.
        if (FPrefs.WhenEncounteringErrors || (list && list->Document()->UserPlay())) {
            if (list) {
                list->GetList()->SetItemIndex(-1);
                list->RepaintView();
            }
            throw Exception(QStringLiteral("Tavelin cannot find ") +
                            QFileInfo(item->FileName).fileName() +
                            QStringLiteral(". \r\n\r\nThe file may have been deleted, moved "
                                           "or renamed"));
        }
        // Skipped like an ended item; the outermost start does the skipping.
        FSkipPending = true;
        return;
    case mtCDTrack:
        FPlayer.SetTAVObject(item.get());
        break;
    default:
        // A folder loads nothing.
        break;
    }

    if (!FPlayingPL)
        throw ETAVError(QStringLiteral("TfrmMain.PlayItem: PlayingPL is not assigned"));

    if (FPlayer.ErrorOccurred) {
        // A failed load stops the list with its entry focused, so that Play starts it again and
        // Next goes on after it.
        TPlayList* playing = FPlayingPL.data();
        playing->SetItemIndex(playing->GetList()->ItemIndex());
        playing->LogError();
        PlayerStateChange(&FPlayer, psStopped, true);
    } else {
        FPlayingPL->LogPlay();
        // What follows is named before the item plays: a short one is read whole at once, and
        // the player takes its successor from what it has been told by then.
        SubmitUpcoming();
        FPlayer.Play();
        CloseErrorWindow();
    }

    // The start may have failed too; either failure is this start's, and is taken from the
    // player so that the next start begins clean.
    const bool failed = FPlayer.ErrorOccurred;
    FPlayer.ErrorOccurred = false;
    if (!FPrefs.WhenEncounteringErrors) RetryAfterPlayError(failed);
}

void MainPlay::SkipMissingItem() {
    int skips = 0;
    while (FSkipPending) {
        FSkipPending = false;
        TPlayList* playing = FPlayingPL.data();
        if (!playing) return;
        if (++skips > playing->GetList()->Count()) {
            // Every item was missing: the list has nothing to play.
            StopPlayingList();
            FPlayer.CloseMedia();
            return;
        }
        PlayNextItem();
    }
}

// --- List events -------------------------------------------------------------------------------

void MainPlay::AudioChange(QObject*, TAudioAction Action) {
    if (Action != aaPlayAgain)
        throw ETAVError(QStringLiteral(
            "TfrmMain.AudioChange: Support for other Actions has not been implemented"));
    AudioRewindExecute();
    FPlayer.Play();
}

void MainPlay::Interval(QObject*) {
    UpdateCaption(QStringLiteral("Pausing..."));
    EnablePositionControls(false);
}

void MainPlay::IntervalDone(QObject*) {
    EnablePositionControls(true);
}

void MainPlay::NoNextItem(QObject*) {
    StopPlayingList();
    FPlayer.CloseMedia();
}

void MainPlay::StopPlaybackAndReleaseFileHandle(QObject*) {
    FPlayer.StopPlaybackAndReleaseFileHandle(false, true);
}

void MainPlay::ResumePlaybackAndLockFile(QObject*, const QString& NewFileName) {
    FPlayer.ResumePlaybackAndLockFile(NewFileName);
}

// --- Player events -----------------------------------------------------------------------------

void MainPlay::PlayerStateChange(QObject*, TPlayState State, bool Ejected) {
    if (FWindowDestroying) return;
    AudioPause->setChecked(State == psPaused);
    emit PausedChanged(State == psPaused);

    // An automatic advance that meets a missing file raises; the controls still follow the
    // state before the message goes on.
    std::exception_ptr advanceError;
    switch (State) {
    case psPaused:
        SetTrayIcon(2);
        break;
    case psPlaying:
        // The player may not know the duration yet when play starts (an MP3's parser learns it
        // from the stream as it reads): a duration it does not know (0) is no length, and the
        // one measured before stays.
        if (FPlayingPL && FPlayingPL->IsValidIndex(FPlayingPL->GetList()->ItemIndex()))
            if (const qint64 duration = FPlayer.GetDuration(); duration > 0)
                FPlayingPL->SetItemLength(FPlayingPL->GetList()->ItemIndex(), duration);
        if (FPlayer.GetInterface() == piDirectShow) FVideo.MediaControlItemStarted();
        break;
    case psStopped: {
        bool started = false;
        if (UserStopped || Ejected) {
            StopPlayingList();
        } else {
            try {
                started = PlayNextItem();
            } catch (...) {
                advanceError = std::current_exception();
            }
            // The new item's own state events do the rest.
            if (started && !advanceError) return;
            FPlayer.CloseMedia();
        }
        UserStopped = false;
        break;
    }
    case psOther:
        break;
    }

    const bool active = State == psPlaying || State == psPaused;
    AudioStop->setEnabled(active);
    AudioPause->setEnabled(active);
    AudioRewind->setEnabled(active);
    EnablePositionControls(active);
    SetTrayIcon(State == psPaused ? 2 : State == psPlaying ? 1 : 0);
    UpdatePrevNextActions();
    const bool rate = State == psPlaying && FPlayer.GetInterface() == piDirectShow;
    tbrRate->setEnabled(rate);
    sbRate->setEnabled(rate);
    if (State != psPaused) UpdateCaption();
    if (AudioStop->isEnabled())
        Timer->start();
    else
        Timer->stop();
    emit StateChanged(AudioStop->isEnabled());

    if (advanceError) std::rethrow_exception(advanceError);
}

void MainPlay::PlayerAdvanced(QObject*, TTAVObject* Item) {
    if (FWindowDestroying) return;
    // The player went on to an item it was told of: the list moves to it as its own advance
    // would have, and nothing is loaded or started again.
    const TTAVObjectRef item(Item);
    if (FPlayingPL) {
        const QPointer<TPlayList> playing = FPlayingPL;
        const TTAVObject* before = playing->GetList()->PlayingObject();
        playing->Document()->Advanced(Item);
        if (playing && playing->GetList()->PlayingObject() != before) playing->LogPlay();
    }
    CloseErrorWindow();
    if (!FPrefs.WhenEncounteringErrors) RetryAfterPlayError(false);
    if (FPlayingPL && FPlayingPL->IsValidIndex(FPlayingPL->GetList()->ItemIndex()))
        if (const qint64 duration = FPlayer.GetDuration(); duration > 0)
            FPlayingPL->SetItemLength(FPlayingPL->GetList()->ItemIndex(), duration);
    if (FPlayer.GetInterface() == piDirectShow) FVideo.MediaControlItemStarted();
    UpdatePrevNextActions();
    UpdateCaption();
    emit StateChanged(AudioStop->isEnabled());
    SubmitUpcoming();
}

void MainPlay::SubmitUpcoming() {
    const int depth = FPlayingPL ? FPlayer.QueueDepth() : 0;
    FPlayer.SetUpcoming(depth > 0 ? FPlayingPL->Document()->UpcomingItems(depth)
                                  : std::vector<TTAVObject*>());
}

void MainPlay::PlayerErrorDisplayChange(QObject*) {
    emit ErrorDisplayChanged(FPlayer.ErrorDialogShowing);
    if (FPlayer.ErrorDialogShowing) Timer->stop();
}

// --- Playing-list control ----------------------------------------------------------------------

bool MainPlay::PlayNextItem() {
    if (!FPlayingPL) return false;
    const bool result = FPlayingPL->PlayNext(false);
    if (!result) StopPlayingList();
    return result;
}

void MainPlay::StopPlayingList() {
    Timer->stop();
    if (FPlayingPL) {
        const QPointer<TPlayList> playing = FPlayingPL;
        playing->ResetPlayback();
    }
    SetPlayingPL(nullptr);
    SetTrayIcon(0);
    emit PlayingListStopped();
}

void MainPlay::CloseErrorWindow() {
    if (frmError) frmError->close();
}

// --- Retries -----------------------------------------------------------------------------------

bool MainPlay::ShouldRetry() {
    bool result;
    if (PlayErrorAbort)
        result = false;
    else
        result = FPrefs.AttemptToKeepPlaying || PlayErrorCount == 0;
    PlayErrorPending = !result;
    return result;
}

void MainPlay::ResetRetry() {
    // A start that ends the sequence also ends the wait for the next attempt.
    FRetryTimer->stop();
    PlayErrorAbort = false;
    PlayErrorCount = 0;
    RemoteBusy = SavedRemoteBusy;
}

bool MainPlay::RetryPending() const {
    return FRetryTimer->isActive();
}

void MainPlay::RetryAfterPlayError(bool Failed) {
    if (!Failed || !ShouldRetry()) {
        ResetRetry();
        return;
    }
    try {
        ++PlayErrorCount;
        if (PlayErrorCount == 1) {
            SavedRemoteBusy = RemoteBusy;
            RemoteBusy = true;
        }
        if (!frmError && PlayErrorCount >= 3) ShowErrorWindow();
        FRetryTimer->start(RetryDelay);
    } catch (...) {
        ResetRetry();
        throw;
    }
}

void MainPlay::ShowErrorWindow() {
    auto* window = new TfrmError(FControlParent);
    window->OnClosed = [this] { PlayErrorAbort = true; };
    frmError = window;
    window->show();
}

void MainPlay::RetryTimerTimer() {
    // What changed during the wait holds: the count decides between Play and Next Item.
    try {
        FStartedDuringRetry = false;
        RunAction(PlayErrorCount == 1 ? *AudioPlay : *AudioNext);
        if (!FStartedDuringRetry) ResetRetry();
    } catch (...) {
        ResetRetry();
        throw;
    }
}
