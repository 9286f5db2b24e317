// The document's lists and borrowing, the played marks, and the play order: which item plays
// next or before, starting an item, the list of items before the current one, repeating an item
// by the loop mode, the pause between items, stopping after the current item, and the host's
// questions whether Previous, Play and Next can be used and on which item they would land.
#include "catalogue/PlayListDocument.h"

#include "base/ZRTools.h"
#include "catalogue/PlayListFile.h"
#include "platform/app/GuardHandler.h"
#include "platform/app/SysUtils.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTimer>
#include <algorithm>

namespace {

const QString kRandomItemName = QStringLiteral("Randomly Selected Item");

// A play-list file among the items opens as the list's contents instead of playing. M3U files
// count as play lists here as they do everywhere else in the program.
bool IsPlayListFile(const TTAVObject* Item) {
    return Item->Kind == mtFile &&
           (ExtractFileExt(Item->FileName).toLower() == QStringLiteral(".tav") ||
            IsM3UFileName(Item->FileName));
}

// A length the host could not measure counts as nothing.
TLength KnownLength(const TTAVObject* Item) {
    return std::max<TLength>(Item->Length, 0);
}

// Removes every occurrence of Item from List.
void RemoveAll(TTAVList* List, TTAVObject* Item) {
    for (int i = List->IndexOf(Item); i != -1; i = List->IndexOf(Item))
        List->Delete(i);
}

} // namespace

TPlayModes PlayModes(std::initializer_list<TPlayMode> Members) {
    TPlayModes modes;
    for (TPlayMode member : Members)
        modes.set(member);
    return modes;
}

// --- Lists -------------------------------------------------------------------------------------

TTAVList* PlayListDocument::List() const {
    return FSource ? FSource->List() : FList.get();
}

TTAVList* PlayListDocument::PlayedList() const {
    return FSource ? FSource->PlayedList() : FPlayedList.get();
}

TTAVList* PlayListDocument::BeforeList() const {
    return FSource ? FSource->BeforeList() : FBeforeList.get();
}

TLocationList* PlayListDocument::LocationList() const {
    return FSource ? FSource->LocationList() : FLocationList.get();
}

void PlayListDocument::Shutdown() {
    FShutDown = true;
    if (FPauseTimer) FPauseTimer->stop();
}

void PlayListDocument::ListDeleted(TTAVObject* Item) {
    ::RemoveAll(FPlayedList.get(), Item);
    ::RemoveAll(FBeforeList.get(), Item);
    emit ItemRemoved();
}

void PlayListDocument::ListCleared() {
    ++FClears;
    FPlayedList->Clear();
    FBeforeList->Clear();
}

// --- Played marks ------------------------------------------------------------------------------
// An item is played while the document's played list holds it. Folders are never marked.

void PlayListDocument::ItemGetPlayed(TTAVObject* Sender, bool& Played) const {
    Played = FPlayedList->IndexOf(Sender) != -1;
}

void PlayListDocument::ItemSetPlayed(TTAVObject* Sender, bool Played) {
    UpcomingMayChange();
    if (Played) {
        if (Sender->Kind != mtFolder) FPlayedList->Add(Sender);
        return;
    }
    const int index = FPlayedList->IndexOf(Sender);
    if (index != -1) FPlayedList->Delete(index);
}

void PlayListDocument::SetItemPlayed(int Index, bool Played, bool Refresh) {
    if (!IsValidIndex(Index)) return;
    List()->GetItem(Index)->SetPlayed(Played);
    if (Refresh) emit RowsChanged(Index, Index);
}

void PlayListDocument::ClearPlayed() {
    PlayedList()->Clear();
    emit AllRowsChanged();
    UpcomingMayChange();
}

// --- Choosing ----------------------------------------------------------------------------------

std::vector<bool> PlayListDocument::Restriction() {
    if (FSelection->Count() < 2) return {};
    return FSelection->Rows(List()->Count());
}

bool PlayListDocument::IsCandidate(int Index, const std::vector<bool>& Restriction) const {
    const TTAVObject* item = List()->GetItem(Index);
    return IsPlayableKind(item->Kind) && !item->Missing &&
           (Restriction.empty() ||
            (static_cast<std::size_t>(Index) < Restriction.size() && Restriction[Index]));
}

std::vector<int> PlayListDocument::Candidates(bool Random) {
    const std::vector<bool> restriction = Restriction();
    const TTAVList* list = List();
    // The played marks are looked up once, not once per item: a round over a long list would
    // otherwise cost the square of its length at every step.
    QSet<const TTAVObject*> played;
    if (Random)
        for (const TTAVObject* item : PlayedList()->Items())
            played.insert(item);
    std::vector<int> result;
    for (int i = 0; i < list->Count(); ++i)
        if (IsCandidate(i, restriction) &&
            !(Random && (i == list->ItemIndex() || played.contains(list->GetItem(i)))))
            result.push_back(i);
    return result;
}

quint32 PlayListDocument::Draw(quint32 Bound) {
    if (FRandom) return std::min(FRandom(Bound), Bound - 1);
    return QRandomGenerator::global()->bounded(Bound);
}

bool PlayListDocument::SelectItemToPlay(bool Previous, bool Play, bool Force, bool NoLoop) {
    if (FShutDown) return false;
    const bool loop = FPlayMode[pmLoopPlayList] && !NoLoop;
    TTAVList* list = List();
    const int start = Playing() ? list->ItemIndex() : FocusedRow();
    int tempPlayIndex = start;
    bool addPrevToPlayed = true;
    bool result;
    if (!FPlayMode[pmRandomPlay])
        result = SelectSequential(Previous, loop, tempPlayIndex);
    else if (Previous)
        result = SelectHistory(Play, tempPlayIndex, addPrevToPlayed);
    else
        result = SelectRandom(Play, Force, loop, start, tempPlayIndex);
    FLastChosenIndex = tempPlayIndex;
    if (result && Play) {
        FSelection->SelectChosen(tempPlayIndex);
        if (!IsValidIndex(tempPlayIndex))
            throw EPlayListError(
                QStringLiteral("TPlayList.SelectItemToPlay: TempPlayIndex is out of bounds (%1)")
                    .arg(tempPlayIndex));
        FUserPlay = false;
        PlayItem(tempPlayIndex, addPrevToPlayed);
    }
    return result;
}

bool PlayListDocument::SelectSequential(bool Previous, bool Loop, int& TempPlayIndex) {
    const TTAVList* list = List();
    const int count = list->Count();
    const std::vector<bool> restriction = Restriction();
    bool stepFirst = true;
    if (!IsValidIndex(TempPlayIndex) && count > 0) {
        // Nothing to start from: the place of a playing item that was removed, else the top;
        // that place is itself the first one examined.
        const int place = list->PrevItemIndex();
        TempPlayIndex = Playing() && IsValidIndex(place) ? place : 0;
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
        while (result && !IsCandidate(TempPlayIndex, restriction)) {
            result = steps < count && step();
            ++steps;
        }
    }
    QString& name = Previous ? FPrevName : FNextName;
    name = IsValidIndex(TempPlayIndex) ? list->GetItem(TempPlayIndex)->Name : QString();
    return result;
}

bool PlayListDocument::SelectRandom(bool Play, bool Force, bool Loop, int Start,
                                    int& TempPlayIndex) {
    FNextName.clear();
    std::vector<int> candidates = Candidates(true);
    if (candidates.empty()) {
        // A new round begins only when looping, and only when clearing the marks leaves
        // something to play: a list of folders and missing files has nothing to offer.
        if (!Loop || Candidates(false).empty()) return false;
        if (Play) {
            ClearPlayed();
            // The item that ended the round is not marked in the new one.
            List()->ResetPrevious = true;
        }
    }
    FNextName = kRandomItemName;
    if (!Play && !Force) return true;
    if (Play) {
        // The choice drawn ahead (the one the player may already have been told of), drawn now
        // when there is none. With no candidate left, the round's only item is the playing one:
        // it plays again.
        DrawAhead(1);
        const int index = FAhead.empty() ? -1 : List()->IndexOf(FAhead.front().get());
        if (index != -1) FAhead.erase(FAhead.begin());
        TempPlayIndex = index != -1 ? index : Start;
        return true;
    }
    if (!candidates.empty())
        TempPlayIndex = candidates[Draw(static_cast<quint32>(candidates.size()))];
    else
        TempPlayIndex = Start;
    return true;
}

bool PlayListDocument::SelectHistory(bool Play, int& TempPlayIndex, bool& AddPrevToPlayed) {
    FPrevName.clear();
    TTAVList* played = PlayedList();
    if (played->Count() == 0) return false;
    const int newest = played->Count() - 1;
    TTAVObject* last = played->GetItem(newest);
    const int index = List()->IndexOf(last);
    FPrevName = last->Name;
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

void PlayListDocument::PlayItem(int Index, bool AddPrevToPlayed) {
    if (FShutDown) return;
    if (!IsValidIndex(Index) && List()->Count() > 0) Index = 0;
    if (!IsValidIndex(Index)) return;
    const TTAVObjectRef item(List()->GetItem(Index));
    if (!IsPlayableKind(item->Kind)) return;
    const bool openList = IsPlayListFile(item.get());
    if (!openList && FHost && !FHost->StartsItems()) return;

    // Whatever starts now, the pending advance does not follow any more. The host hears of the
    // end of the pause and may run anything meanwhile.
    if (FInInterval) {
        const QPointer<PlayListDocument> self(this);
        EndPause();
        if (!self) return;
        Index = List()->IndexOf(item.get());
        if (Index == -1) return;
    }
    if (openList) {
        // The file replaces what this list holds; the host asks about a modified play list
        // first, so that its edits are never lost unasked.
        if (FHost) FHost->OpenPlayListItem(item->FileName);
        return;
    }
    StartItem(Index, AddPrevToPlayed, true);
}

void PlayListDocument::StartItem(int Index, bool AddPrevToPlayed, bool Announce) {
    TTAVList* list = List();
    const TTAVObjectRef item(list->GetItem(Index));
    SetPlaying(true);
    list->SetItemIndex(Index);
    emit ShowRow(Index);
    const int prev = list->PrevItemIndex();
    if (AddPrevToPlayed && IsValidIndex(prev)) list->GetItem(prev)->SetPlayed(true);
    TTAVList* before = BeforeList();
    before->BeginUpdate();
    before->Clear();
    for (int i = 0; i < Index; ++i)
        before->Add(list->GetItem(i));
    before->EndUpdate();

    const QPointer<PlayListDocument> self(this);
    if (Announce) emit ItemToPlay(item.get());
    if (!self) return;
    emit RowsChanged(prev, prev);
    emit RowsChanged(Index, Index);
}

void PlayListDocument::Advanced(TTAVObject* Item) {
    if (FShutDown || !Playing() || !Item) return;
    TTAVList* list = List();
    if (Item == list->PlayingObject()) {
        // The item plays again: the loop mode repeated it (once means twice in all), or a random
        // round had no other item to offer.
        if (FLoopMode == lmOnce) SetLoopMode(lmStandard);
        return;
    }
    // An item left out of the list after it was taken up plays on unseen, as a playing item that
    // is removed does; the list goes on from where it was.
    const int index = list->IndexOf(Item);
    if (index == -1) return;
    if (FPlayMode[pmRandomPlay]) {
        if (!FAhead.empty() && FAhead.front().get() == Item) FAhead.erase(FAhead.begin());
        // The item began a new round: the marks of the last one go, and the item that ended it
        // is not marked in the new one.
        if (Candidates(true).empty() || PlayedList()->IndexOf(Item) != -1) {
            ClearPlayed();
            list->ResetPrevious = true;
        }
    }
    FSelection->SelectChosen(index);
    FUserPlay = false;
    FLastChosenIndex = index;
    StartItem(index, true, false);
}

// --- Advancing ---------------------------------------------------------------------------------

bool PlayListDocument::PlayNext(bool UserRequest) {
    if (FShutDown) return false;
    const QPointer<PlayListDocument> self(this);
    // The host waits for the advance that a running pause holds back.
    bool advanceAwaited = false;
    if (FInInterval) {
        // The advance already waits for the end of its pause: nothing starts twice.
        if (!UserRequest) return true;
        EndPause();
        if (!self) return false;
        advanceAwaited = true;
    }
    if (!UserRequest && (FLoopMode == lmOnce || FLoopMode == lmForever)) {
        emit AudioChange(aaPlayAgain);
        // Once means the item plays twice in all.
        if (self && FLoopMode == lmOnce) SetLoopMode(lmStandard);
        return true;
    }
    bool result = false;
    if (!FBreakAfterThisItem && (UserRequest || FPlayMode[pmAutoPlay])) {
        if (!UserRequest && FInterval > 0) {
            // The pause is a timer, not a wait inside this call: the caller returns at once and
            // nothing runs on into a document that was destroyed meanwhile.
            FInInterval = true;
            if (!FPauseTimer) {
                FPauseTimer = new QTimer(this);
                FPauseTimer->setSingleShot(true);
                connect(FPauseTimer, &QTimer::timeout, this,
                        [this] { GuardHandler([this] { PauseElapsed(); }); });
            }
            FPauseTimer->start(FInterval);
            emit IntervalStarted();
            return true;
        }
        result = SelectItemToPlay(false, true, false, false);
    }
    if (advanceAwaited && !result && self) emit NoNextItem();
    return result;
}

std::vector<TTAVObject*> PlayListDocument::UpcomingItems(int Count) {
    std::vector<TTAVObject*> result;
    if (FShutDown || !Playing() || FInInterval || Count <= 0) return result;
    TTAVList* list = List();
    // The steps of the automatic advance (PlayNext), one after another from the playing item.
    TTAVObject* current = list->PlayingObject();
    int index = list->ItemIndex();
    TLoopMode loop = FLoopMode;
    std::size_t drawn = 0;
    while (static_cast<int>(result.size()) < Count) {
        TTAVObject* next = nullptr;
        if (loop == lmOnce || loop == lmForever) {
            next = current;
            if (loop == lmOnce) loop = lmStandard;
        } else if (FBreakAfterThisItem || !FPlayMode[pmAutoPlay] || FInterval > 0) {
            break;
        } else if (FPlayMode[pmRandomPlay]) {
            DrawAhead(static_cast<int>(drawn) + 1);
            if (drawn >= FAhead.size()) break;
            next = FAhead[drawn++].get();
        } else {
            const QString nextName = FNextName;
            const bool found = SelectSequential(false, FPlayMode[pmLoopPlayList], index);
            FNextName = nextName;
            if (!found || !IsValidIndex(index)) break;
            next = list->GetItem(index);
        }
        if (!next || next->Kind != mtFile || IsPlayListFile(next)) break;
        result.push_back(next);
        current = next;
    }
    return result;
}

void PlayListDocument::DrawAhead(int Count) {
    // Each draw chooses among the candidates of random play as they will be then: not played,
    // and not one of the items drawn before it (each is marked played once the one after it
    // starts, and the newest is the playing one). When none is left, a looping list starts a
    // new round, in which the item that ended the last one is not marked; and when the playing
    // item is the round's only one, it plays again.
    TTAVList* list = List();
    const bool loop = FPlayMode[pmLoopPlayList];
    std::vector<TTAVObject*> base;
    for (int i : Candidates(false))
        base.push_back(list->GetItem(i));
    QSet<const TTAVObject*> excluded;
    for (const TTAVObject* item : PlayedList()->Items())
        excluded.insert(item);
    TTAVObject* current = list->PlayingObject();
    excluded.insert(current);
    std::size_t k = 0;
    while (k < FAhead.size() || static_cast<int>(k) < Count) {
        std::vector<TTAVObject*> pool;
        for (TTAVObject* item : base)
            if (!excluded.contains(item)) pool.push_back(item);
        bool newRound = false;
        if (pool.empty()) {
            if (!loop || base.empty()) break;
            newRound = true;
            for (TTAVObject* item : base)
                if (item != current) pool.push_back(item);
        }
        TTAVObject* chosen = nullptr;
        if (k < FAhead.size()) {
            TTAVObject* ahead = FAhead[k].get();
            const bool valid = pool.empty() ? ahead == current
                                            : std::find(pool.begin(), pool.end(), ahead) !=
                                                  pool.end();
            if (!valid) {
                FAhead.erase(FAhead.begin() + std::ptrdiff_t(k));
                continue;
            }
            chosen = ahead;
        } else {
            chosen = pool.empty() ? current
                                  : pool[Draw(static_cast<quint32>(pool.size()))];
            if (!chosen) break;
            FAhead.emplace_back(chosen);
        }
        if (newRound) excluded.clear();
        else excluded.insert(current);
        excluded.insert(chosen);
        current = chosen;
        ++k;
    }
}

void PlayListDocument::UpcomingMayChange() {
    if (!Playing() || FShutDown) return;
    if (!FUpcomingTimer) {
        FUpcomingTimer = new QTimer(this);
        FUpcomingTimer->setSingleShot(true);
        FUpcomingTimer->setInterval(0);
        connect(FUpcomingTimer, &QTimer::timeout, this, [this] { emit UpcomingChanged(); });
    }
    FUpcomingTimer->start();
}

// --- Play settings -----------------------------------------------------------------------------

void PlayListDocument::SetLoopMode(TLoopMode Value) {
    if (Value == FLoopMode) return;
    FLoopMode = Value;
    emit PlaySettingsChanged();
    UpcomingMayChange();
}

void PlayListDocument::SetPlayMode(TPlayModes Value) {
    if (Value == FPlayMode) return;
    FPlayMode = Value;
    if (!FPlayMode[pmRandomPlay]) FAhead.clear();
    emit PlaySettingsChanged();
    UpcomingMayChange();
}

void PlayListDocument::SetPlayModeMember(TPlayMode Mode, bool On) {
    TPlayModes modes = FPlayMode;
    modes.set(Mode, On);
    SetPlayMode(modes);
}

void PlayListDocument::SetBreakAfterThisItem(bool Value) {
    if (Value == FBreakAfterThisItem) return;
    FBreakAfterThisItem = Value;
    emit PlaySettingsChanged();
    UpcomingMayChange();
}

void PlayListDocument::SetInterval(int Value) {
    if (Value == FInterval) return;
    FInterval = Value;
    emit PlaySettingsChanged();
    UpcomingMayChange();
}

// --- Other settings ----------------------------------------------------------------------------

template <typename T> void PlayListDocument::ChangeSetting(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    emit SettingsChanged();
}

void PlayListDocument::SetFileName(const QString& Value) {
    ChangeSetting(FFileName, Value);
}

void PlayListDocument::SetLoadedFile(const QString& Value) {
    ChangeSetting(FLoadedFile, Value);
}

void PlayListDocument::SetLogPlayOps(bool Value) {
    ChangeSetting(FLogPlayOps, Value);
}

void PlayListDocument::SetLogErrors(bool Value) {
    ChangeSetting(FLogErrors, Value);
}

void PlayListDocument::SetApp(const QString& Name, const QString& Ver) {
    if (Name == FAppName && Ver == FAppVer) return;
    FAppName = Name;
    FAppVer = Ver;
    emit SettingsChanged();
}

void PlayListDocument::PauseElapsed() {
    if (!FInInterval) return;
    const QPointer<PlayListDocument> self(this);
    EndPause();
    if (!self) return;
    // What the user changed during the pause holds: auto play switched off or a stop after
    // this item asked for means nothing follows.
    bool started = false;
    if (!FBreakAfterThisItem && FPlayMode[pmAutoPlay])
        started = SelectItemToPlay(false, true, false, false);
    if (!started && self) emit NoNextItem();
}

void PlayListDocument::EndPause() {
    if (!FInInterval) return;
    FInInterval = false;
    if (FPauseTimer) FPauseTimer->stop();
    emit IntervalDone();
}

void PlayListDocument::PlayPrevious() {
    SelectItemToPlay(true, true, false, false);
}

void PlayListDocument::ResetPlayback() {
    const QPointer<PlayListDocument> self(this);
    EndPause();
    if (!self) return;
    SetPlaying(false);
    SetBreakAfterThisItem(false);
    FAhead.clear();
    ClearPlayed();
    BeforeList()->Clear();
    TTAVList* list = List();
    if (IsValidIndex(list->ItemIndex())) emit RowsChanged(list->ItemIndex(), list->ItemIndex());
    // Not playing any more, so the playing item is released too.
    list->SetItemIndex(-1);
}

// --- Seeking in the whole list -----------------------------------------------------------------

TLength PlayListDocument::SeekInList(TLength Target) {
    // The item whose share of the list reaches Target, among the items Next could play; past
    // the last of them, the last one at its end.
    const TTAVList* list = List();
    const std::vector<bool> restriction = Restriction();
    TLength before = 0;
    int chosen = -1;
    TLength chosenBefore = 0;
    for (int i = 0; i < list->Count(); ++i) {
        const TTAVObject* item = list->GetItem(i);
        const TLength length = IsPlayableKind(item->Kind) ? KnownLength(item) : 0;
        if (IsCandidate(i, restriction)) {
            chosen = i;
            chosenBefore = before;
            if (before + length >= Target) break;
        }
        before += length;
    }
    if (chosen == -1) return -1;
    const TLength length = KnownLength(list->GetItem(chosen));
    const TLength offset = std::clamp<TLength>(Target - chosenBefore, 0, length);
    PlayItem(chosen, true);
    return offset;
}

TLength PlayListDocument::SeekRandomPlay(TLength Target) {
    TTAVList* played = PlayedList();
    // What was played before the current item, as the position counters show it.
    const TLength playedTotal = played->GetTotalLength();
    TTAVList* list = List();

    if (played->Count() > 0 && Target <= playedTotal) {
        // Backward: back to the history's entry that holds Target; it and every later entry
        // become unplayed.
        int entry = 0;
        TLength sum = 0;
        for (; entry < played->Count(); ++entry) {
            sum += KnownLength(played->GetItem(entry));
            if (sum >= Target) break;
        }
        entry = std::min(entry, played->Count() - 1);
        const TTAVObjectRef item(played->GetItem(entry));
        const int index = list->IndexOf(item.get());
        // Removing an item from the list unmarks it, so it is always there; a history that says
        // otherwise leaves everything as it is.
        if (index == -1) return -1;
        while (played->Count() > entry)
            played->Delete(played->Count() - 1);
        emit AllRowsChanged();
        list->ResetPrevious = true;
        const TLength length = KnownLength(item.get());
        const TLength offset = std::clamp<TLength>(length + Target - sum, 0, length);
        PlayItem(index, true);
        return offset;
    }

    // Forward: unplayed items are drawn as Next would draw them and marked as skipped over,
    // until their lengths reach Target or none is left; each is drawn once, so this ends.
    std::vector<int> candidates = Candidates(true);
    TLength acc = playedTotal;
    int chosen = -1;
    while (!candidates.empty()) {
        const auto drawn = static_cast<std::size_t>(Draw(static_cast<quint32>(candidates.size())));
        chosen = candidates[drawn];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(drawn));
        TTAVObject* item = list->GetItem(chosen);
        item->SetPlayed(true);
        acc += KnownLength(item);
        if (acc >= Target) break;
    }
    if (chosen == -1) {
        // Nothing left to draw: the playing item goes on, at Target's place in it.
        const TTAVObject* playing = list->PlayingObject();
        if (!playing) return -1;
        return std::clamp<TLength>(Target - acc, 0, KnownLength(playing));
    }
    FLastChosenIndex = chosen;
    TTAVObject* item = list->GetItem(chosen);
    // The item that plays now is not skipped over, nor the one that was playing.
    item->SetPlayed(false);
    emit AllRowsChanged();
    list->ResetPrevious = true;
    const TLength length = KnownLength(item);
    const TLength offset = std::clamp<TLength>(length + Target - acc, 0, length);
    PlayItem(chosen, true);
    return offset;
}

// --- The host's questions ----------------------------------------------------------------------

bool PlayListDocument::CanPlay(int Which) {
    switch (Which) {
    case 0: {
        const TTAVList* list = List();
        if (!IsVirtual() && list->Count() > 0 && IsPlayableKind(list->GetItem(0)->Kind))
            return true;
        const int focused = FocusedRow();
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

QString PlayListDocument::GetItemName(int Which) {
    switch (Which) {
    case 0: {
        const int focused = FocusedRow();
        if (IsVirtual() || !IsValidIndex(focused)) return QString();
        const TTAVObject* item = List()->GetItem(focused);
        return IsPlayableKind(item->Kind) ? item->Name : QString();
    }
    case 1:
        return SelectItemToPlay(true, false, false, false) ? FPrevName : QString();
    case 2:
        return SelectItemToPlay(false, false, false, false) ? FNextName : QString();
    default:
        return QString();
    }
}
