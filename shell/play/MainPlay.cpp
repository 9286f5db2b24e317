// Play coordination: which list a command acts on, the handlers of the lists' and the player's
// events, starting items, skipping missing files, and the caption and tray icon as far as playing
// changes them.
#include "shell/play/MainPlay.h"

#include "base/TAVError.h"
#include "platform/app/ActionList.h"
#include "platform/app/Application.h"
#include "platform/app/SysUtils.h"
#include "shell/preferences/Preferences.h"

#include <QAction>
#include <QFileInfo>
#include <QTimer>

namespace {

const QString kProgramName = QStringLiteral("Tavelin");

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
    : FPlayer(Player), FPrefs(Prefs), FHost(Lists), FVideo(Video),
      FWindowDestroying(WindowDestroying),
      FTransport(new PlayTransport(Player, Lists, *this, this)),
      FPosition(new PlayPosition(Player, Video, *this, ControlParent, this)),
      FRetries(new PlayRetries(Prefs, *FTransport, ControlParent, this)) {}

MainPlay::~MainPlay() {
    disconnect(FPlayingDestroyed);
    disconnect(FPlayingUpcoming);
    // The retries go first: their wait ends and the error window goes with them.
    delete FRetries;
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
    FPlayer.OnRateChange = [this](QObject* s) { FPosition->PlayerRateChange(s); };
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
        FPosition->EnablePositionControls(FTransport->AudioStop->isEnabled());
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
    FRetries->NoteStart();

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
        FRetries->CloseErrorWindow();
    }

    // The start may have failed too; either failure is this start's, and is taken from the
    // player so that the next start begins clean.
    const bool failed = FPlayer.ErrorOccurred;
    FPlayer.ErrorOccurred = false;
    if (!FPrefs.WhenEncounteringErrors) FRetries->RetryAfterPlayError(failed);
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
    FTransport->AudioRewindExecute();
    FPlayer.Play();
}

void MainPlay::Interval(QObject*) {
    UpdateCaption(QStringLiteral("Pausing..."));
    FPosition->EnablePositionControls(false);
}

void MainPlay::IntervalDone(QObject*) {
    FPosition->EnablePositionControls(true);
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
    FTransport->AudioPause->setChecked(State == psPaused);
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
    FTransport->FollowPlayState(active);
    FPosition->EnablePositionControls(active);
    SetTrayIcon(State == psPaused ? 2 : State == psPlaying ? 1 : 0);
    FTransport->UpdatePrevNextActions();
    FPosition->EnableRateControls(State == psPlaying && FPlayer.GetInterface() == piDirectShow);
    if (State != psPaused) UpdateCaption();
    if (FTransport->AudioStop->isEnabled())
        FPosition->Timer->start();
    else
        FPosition->Timer->stop();
    emit StateChanged(FTransport->AudioStop->isEnabled());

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
    FRetries->CloseErrorWindow();
    if (!FPrefs.WhenEncounteringErrors) FRetries->RetryAfterPlayError(false);
    if (FPlayingPL && FPlayingPL->IsValidIndex(FPlayingPL->GetList()->ItemIndex()))
        if (const qint64 duration = FPlayer.GetDuration(); duration > 0)
            FPlayingPL->SetItemLength(FPlayingPL->GetList()->ItemIndex(), duration);
    if (FPlayer.GetInterface() == piDirectShow) FVideo.MediaControlItemStarted();
    FTransport->UpdatePrevNextActions();
    UpdateCaption();
    emit StateChanged(FTransport->AudioStop->isEnabled());
    SubmitUpcoming();
}

void MainPlay::SubmitUpcoming() {
    const int depth = FPlayingPL ? FPlayer.QueueDepth() : 0;
    FPlayer.SetUpcoming(depth > 0 ? FPlayingPL->Document()->UpcomingItems(depth)
                                  : std::vector<TTAVObject*>());
}

void MainPlay::PlayerErrorDisplayChange(QObject*) {
    emit ErrorDisplayChanged(FPlayer.ErrorDialogShowing);
    if (FPlayer.ErrorDialogShowing) FPosition->Timer->stop();
}

// --- Playing-list control ----------------------------------------------------------------------

bool MainPlay::PlayNextItem() {
    if (!FPlayingPL) return false;
    const bool result = FPlayingPL->PlayNext(false);
    if (!result) StopPlayingList();
    return result;
}

void MainPlay::StopPlayingList() {
    FPosition->Timer->stop();
    if (FPlayingPL) {
        const QPointer<TPlayList> playing = FPlayingPL;
        playing->ResetPlayback();
    }
    SetPlayingPL(nullptr);
    SetTrayIcon(0);
    emit PlayingListStopped();
}

// --- Caption and tray --------------------------------------------------------------------------

void MainPlay::UpdateCaption(const QString& Text) {
    if (FPlayer.IsPlaying() || ListPausing()) {
        if (!Text.isEmpty()) {
            FDisplayText = Text;
        } else if (const TTAVObject* item = FPlayer.TAVObject()) {
            if (item->Kind == mtFile)
                FDisplayText = QFileInfo(item->FileName).completeBaseName();
            else if (item->Kind == mtCDTrack)
                FDisplayText = item->Name;
            else
                FDisplayText.clear();
        } else {
            FDisplayText.clear();
        }
        FCaption = FDisplayText + QStringLiteral(" - ") + kProgramName;
    } else {
        FCaption = kProgramName;
    }
    emit CaptionChanged(FCaption, FDisplayText);
}

void MainPlay::SetTrayIcon(int Icon) {
    if (Icon < 0 || Icon > 2) return;
    FTrayIcon = Icon;
    emit TrayIconChanged(Icon);
}
