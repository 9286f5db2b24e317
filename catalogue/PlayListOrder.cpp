// Play order: which item plays next or before, starting an item, the played marks and the list
// of items before the current one, repeating an item by the loop mode, the pause between items,
// stopping after the current item, and the host's questions whether Previous, Play and Next can
// be used and on which item they would land.
#include "catalogue/PlayList.h"

#include "base/ZRTools.h"
#include "catalogue/PlayListFile.h"
#include "catalogue/PlayListModel.h"
#include "platform/Application.h"

#include <QAbstractItemView>
#include <QRandomGenerator>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace {

const QString kRandomItemName = QStringLiteral("Randomly Selected Item");

// A play-list file among the items opens as the list's contents instead of playing. M3U files
// count as play lists here as they do everywhere else in the program.
bool IsPlayListFile(const TTAVObject* Item) {
    return Item->Kind == mtFile &&
           (ExtractFileExt(Item->FileName).toLower() == QStringLiteral(".tav") ||
            IsM3UFileName(Item->FileName));
}

} // namespace

// --- Played marks ------------------------------------------------------------------------------
// An item is played while the list's played list holds it. Folders are never marked.

void TPlayList::ItemGetPlayed(TTAVObject* Sender, bool& Played) {
    Played = FPlayedList->IndexOf(Sender) != -1;
}

void TPlayList::ItemSetPlayed(TTAVObject* Sender, bool Played) {
    if (Played) {
        if (Sender->Kind != mtFolder) FPlayedList->Add(Sender);
        return;
    }
    const int index = FPlayedList->IndexOf(Sender);
    if (index != -1) FPlayedList->Delete(index);
}

void TPlayList::SetItemPlayed(int Index, bool Played, bool Refresh) {
    if (!IsValidIndex(Index)) return;
    GetList()->GetItem(Index)->SetPlayed(Played);
    if (Refresh) RepaintRow(Index);
}

void TPlayList::ClearPlayed() {
    GetPlayedList()->Clear();
    RepaintView();
}

// --- Choosing ----------------------------------------------------------------------------------

bool TPlayList::IsCandidate(int Index, bool Restricted) const {
    const TTAVObject* item = GetList()->GetItem(Index);
    return IsPlayableKind(item->Kind) && !item->Missing && (!Restricted || ItemSelected(Index));
}

std::vector<int> TPlayList::Candidates(bool Random) {
    const bool restricted = SelCount() >= 2;
    // Reading the selection row by row must not make the view fetch rows meanwhile.
    std::optional<FetchSuspension> suspension;
    if (restricted) suspension.emplace(this);
    const TTAVList* list = GetList();
    // The played marks are looked up once, not once per item: a round over a long list would
    // otherwise cost the square of its length at every step.
    QSet<const TTAVObject*> played;
    if (Random)
        for (const TTAVObject* item : GetPlayedList()->Items())
            played.insert(item);
    std::vector<int> result;
    for (int i = 0; i < list->Count(); ++i)
        if (IsCandidate(i, restricted) &&
            !(Random && (i == list->ItemIndex() || played.contains(list->GetItem(i)))))
            result.push_back(i);
    return result;
}

quint32 TPlayList::Draw(quint32 Bound) {
    if (FRandom) return std::min(FRandom(Bound), Bound - 1);
    return QRandomGenerator::global()->bounded(Bound);
}

bool TPlayList::SelectItemToPlay(bool Previous, bool Play, bool Force, bool NoLoop) {
    if (FDestroying) return false;
    const bool loop = PlayMode[pmLoopPlayList] && !NoLoop;
    TTAVList* list = GetList();
    const int start = Playing ? list->ItemIndex() : GetItemIndex();
    int tempPlayIndex = start;
    bool addPrevToPlayed = true;
    bool result;
    if (!PlayMode[pmRandomPlay])
        result = SelectSequential(Previous, loop, tempPlayIndex);
    else if (Previous)
        result = SelectHistory(Play, tempPlayIndex, addPrevToPlayed);
    else
        result = SelectRandom(Play, Force, loop, start, tempPlayIndex);
    LastChosenIndex = tempPlayIndex;
    if (result && Play) {
        if (SelCount() < 2) SelectNone();
        if (!IsValidIndex(tempPlayIndex))
            throw EPlayListError(
                QStringLiteral("TPlayList.SelectItemToPlay: TempPlayIndex is out of bounds (%1)")
                    .arg(tempPlayIndex));
        UserPlay = false;
        SetItemSelected(tempPlayIndex, true);
        SetItemIndex(tempPlayIndex);
        PlayItem(tempPlayIndex, addPrevToPlayed);
    }
    return result;
}

bool TPlayList::SelectSequential(bool Previous, bool Loop, int& TempPlayIndex) {
    const TTAVList* list = GetList();
    const int count = list->Count();
    const bool restricted = SelCount() >= 2;
    std::optional<FetchSuspension> suspension;
    if (restricted) suspension.emplace(this);
    bool stepFirst = true;
    if (!IsValidIndex(TempPlayIndex) && count > 0) {
        // Nothing to start from: the place of a playing item that was removed, else the top;
        // that place is itself the first one examined.
        const int place = list->PrevItemIndex();
        TempPlayIndex = Playing && IsValidIndex(place) ? place : 0;
        stepFirst = false;
    }
    bool result = false;
    if (IsValidIndex(TempPlayIndex)) {
        const auto step = [&] {
            if (Previous) {
                if (TempPlayIndex > 0)
                    --TempPlayIndex;
                else if (Loop)
                    TempPlayIndex = count - 1;
                else
                    return false;
            } else {
                if (TempPlayIndex < count - 1)
                    ++TempPlayIndex;
                else if (Loop)
                    TempPlayIndex = 0;
                else
                    return false;
            }
            return true;
        };
        int steps = 0;
        result = true;
        if (stepFirst) {
            result = step();
            ++steps;
        }
        // Every item is examined at most once after the first step.
        while (result && !IsCandidate(TempPlayIndex, restricted)) {
            result = steps < count && step();
            ++steps;
        }
    }
    QString& name = Previous ? PrevName : NextName;
    name = IsValidIndex(TempPlayIndex) ? list->GetItem(TempPlayIndex)->Name : QString();
    return result;
}

bool TPlayList::SelectRandom(bool Play, bool Force, bool Loop, int Start, int& TempPlayIndex) {
    NextName.clear();
    std::vector<int> candidates = Candidates(true);
    if (candidates.empty()) {
        // A new round begins only when looping, and only when clearing the marks leaves
        // something to play: a list of folders and missing files has nothing to offer.
        if (!Loop || Candidates(false).empty()) return false;
        if (Play) {
            ClearPlayed();
            // The item that ended the round is not marked in the new one.
            GetList()->ResetPrevious = true;
        }
    }
    NextName = kRandomItemName;
    if (!Play && !Force) return true;
    if (Play) candidates = Candidates(true);
    // With no candidate left, the round's only item is the playing one: it plays again.
    if (!candidates.empty())
        TempPlayIndex = candidates[Draw(static_cast<quint32>(candidates.size()))];
    else
        TempPlayIndex = Start;
    return true;
}

bool TPlayList::SelectHistory(bool Play, int& TempPlayIndex, bool& AddPrevToPlayed) {
    PrevName.clear();
    TTAVList* played = GetPlayedList();
    if (played->Count() == 0) return false;
    const int newest = played->Count() - 1;
    TTAVObject* last = played->GetItem(newest);
    const int index = GetList()->IndexOf(last);
    PrevName = last->Name;
    if (Play) {
        TempPlayIndex = index;
        played->Delete(newest);
        // The item being left is not marked, so that the history can be walked back step by
        // step.
        AddPrevToPlayed = false;
    }
    return index != -1;
}

// --- Starting ----------------------------------------------------------------------------------

void TPlayList::PlayItem(int Index, bool AddPrevToPlayed) {
    if (FDestroying) return;
    if (!IsValidIndex(Index) && GetList()->Count() > 0) Index = 0;
    if (!IsValidIndex(Index)) return;
    const TTAVObjectRef item(GetList()->GetItem(Index));
    if (!IsPlayableKind(item->Kind)) return;
    const bool openList = IsPlayListFile(item.get());
    if (!openList && !OnPlayItem) return;

    // Whatever starts now, the pending advance does not follow any more. The host hears of the
    // end of the pause and may run anything meanwhile.
    if (InInterval) {
        const QPointer<TPlayList> self(this);
        EndPause();
        if (!self) return;
        Index = GetList()->IndexOf(item.get());
        if (Index == -1) return;
    }
    if (openList) {
        // The file replaces what this list holds: a modified play list is asked about first, as
        // when any other place replaces it, so that its edits are never lost unasked.
        if (!QuerySave()) return;
        LoadFromFile(item->FileName);
        return;
    }

    TTAVList* list = GetList();
    Playing = true;
    list->SetItemIndex(Index);
    if (Index < FModel->ItemCount())
        ActiveView()->scrollTo(FModel->index(Index, 0), QAbstractItemView::EnsureVisible);
    const int prev = list->PrevItemIndex();
    if (AddPrevToPlayed && IsValidIndex(prev)) list->GetItem(prev)->SetPlayed(true);
    TTAVList* before = GetBeforeList();
    before->BeginUpdate();
    before->Clear();
    for (int i = 0; i < Index; ++i)
        before->Add(list->GetItem(i));
    before->EndUpdate();

    const QPointer<TPlayList> self(this);
    OnPlayItem(this, item.get());
    if (!self) return;
    RepaintRow(prev);
    RepaintRow(Index);
}

// --- Advancing ---------------------------------------------------------------------------------

bool TPlayList::PlayNext(bool UserRequest) {
    if (FDestroying) return false;
    const QPointer<TPlayList> self(this);
    // The host waits for the advance that a running pause holds back.
    bool advanceAwaited = false;
    if (InInterval) {
        // The advance already waits for the end of its pause: nothing starts twice.
        if (!UserRequest) return true;
        EndPause();
        if (!self) return false;
        advanceAwaited = true;
    }
    if (!UserRequest && (LoopMode == lmOnce || LoopMode == lmForever)) {
        OnAudioChange(this, aaPlayAgain);
        // Once means the item plays twice in all.
        if (self && LoopMode == lmOnce) LoopMode = lmStandard;
        return true;
    }
    bool result = false;
    if (!BreakAfterThisItem && (UserRequest || PlayMode[pmAutoPlay])) {
        if (!UserRequest && Interval > 0) {
            // The pause is a timer, not a wait inside this call: the caller returns at once and
            // nothing runs on into a list that was destroyed meanwhile.
            InInterval = true;
            if (!FPauseTimer) {
                FPauseTimer = new QTimer(this);
                FPauseTimer->setSingleShot(true);
                connect(FPauseTimer, &QTimer::timeout, this,
                        [this] { GuardHandler([this] { PauseElapsed(); }); });
            }
            FPauseTimer->start(Interval);
            OnInterval(this);
            return true;
        }
        result = SelectItemToPlay(false, true, false, false);
    }
    if (advanceAwaited && !result && self) OnNoNextItem(this);
    return result;
}

TTAVObject* TPlayList::PeekNextItem() {
    if (FDestroying || !Playing || InInterval) return nullptr;
    // Only the plain order is known in advance: a pause, a repeat, a stop after this item, a
    // random choice or auto play off decide at the end.
    if (LoopMode != lmStandard || BreakAfterThisItem || !PlayMode[pmAutoPlay] || Interval > 0 ||
        PlayMode[pmRandomPlay])
        return nullptr;
    int index = GetList()->ItemIndex();
    if (!IsValidIndex(index)) return nullptr;
    const QString nextName = NextName;
    const bool found = SelectSequential(false, PlayMode[pmLoopPlayList], index);
    NextName = nextName;
    if (!found || !IsValidIndex(index)) return nullptr;
    TTAVObject* item = GetList()->GetItem(index);
    return item->Kind == mtFile && !IsPlayListFile(item) ? item : nullptr;
}

void TPlayList::PauseElapsed() {
    if (!InInterval) return;
    const QPointer<TPlayList> self(this);
    EndPause();
    if (!self) return;
    // What the user changed during the pause holds: auto play switched off or a stop after
    // this item asked for means nothing follows.
    bool started = false;
    if (!BreakAfterThisItem && PlayMode[pmAutoPlay])
        started = SelectItemToPlay(false, true, false, false);
    if (!started && self) OnNoNextItem(this);
}

void TPlayList::EndPause() {
    if (!InInterval) return;
    InInterval = false;
    if (FPauseTimer) FPauseTimer->stop();
    OnIntervalDone(this);
}

void TPlayList::PlayPrevious() {
    SelectItemToPlay(true, true, false, false);
}

void TPlayList::ResetPlayback() {
    const QPointer<TPlayList> self(this);
    EndPause();
    if (!self) return;
    Playing = false;
    BreakAfterThisItem = false;
    ClearPlayed();
    GetBeforeList()->Clear();
    TTAVList* list = GetList();
    if (IsValidIndex(list->ItemIndex())) RepaintRow(list->ItemIndex());
    // Not playing any more, so the playing item is released too.
    list->SetItemIndex(-1);
}

// --- The host's questions ----------------------------------------------------------------------

bool TPlayList::CanPlay(int Which) {
    switch (Which) {
    case 0: {
        const TTAVList* list = GetList();
        if (!IsVirtual() && list->Count() > 0 && IsPlayableKind(list->GetItem(0)->Kind))
            return true;
        const int focused = GetItemIndex();
        return IsValidIndex(focused) && IsPlayableKind(list->GetItem(focused)->Kind);
    }
    case 1:
        return SelectItemToPlay(true, false, false, false);
    case 2:
        return SelectItemToPlay(false, false, false, false);
    default:
        return false;
    }
}

QString TPlayList::GetItemName(int Which) {
    switch (Which) {
    case 0: {
        const int focused = GetItemIndex();
        if (IsVirtual() || !IsValidIndex(focused)) return QString();
        const TTAVObject* item = GetList()->GetItem(focused);
        return IsPlayableKind(item->Kind) ? item->Name : QString();
    }
    case 1:
        return SelectItemToPlay(true, false, false, false) ? PrevName : QString();
    case 2:
        return SelectItemToPlay(false, false, false, false) ? NextName : QString();
    default:
        return QString();
    }
}

// --- The user's activation -------------------------------------------------------------------

void TPlayList::DblClick() {
    const QPointer<TPlayList> self(this);
    TColumnPlayList::DblClick();
    if (!self) return;
    const int row = GetItemIndex();
    if (row != -1) {
        // Only the list that is shown keeps anything.
        if (IsVirtual()) {
            if (GetList()->Count() > 0) GetList()->Clear();
            OpenLocationEntry(row);
        } else {
            GetLocationList()->Clear();
            const TTAVObject* item = IsValidIndex(row) ? GetList()->GetItem(row) : nullptr;
            if (item && IsPlayableKind(item->Kind)) {
                UserPlay = true;
                PlayItem(row, true);
            } else if (item && item->Kind == mtFolder && IsFolderLocation(GetLocation())) {
                OpenFolderItem(row);
            }
        }
    }
    if (self) DoChangeButtonStatus();
}

void TPlayList::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
    const QPointer<TPlayList> self(this);
    TColumnPlayList::MouseDown(Button, Shift, X, Y);
    if (!self || Button != Qt::LeftButton) return;
    int row = -1;
    int column = -1;
    if (SubItemHitTest(X, Y, row, column) == -1) return;
    if (column == vcName && HotTrack())
        DblClick();
    else if (column == vcPlayed && !IsVirtual() && IsValidIndex(row))
        SetItemPlayed(row, !GetList()->GetItem(row)->GetPlayed(), true);
}
