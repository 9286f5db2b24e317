// Lengths: of one item, measured through the host when it is not known yet; of the whole list, of
// the part played before the current item and of the rest; and seeking to a share of the whole
// list, which picks the item that lies there and the position inside it.
#include "catalogue/PlayList.h"

#include "platform/Application.h"

#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace {

// How long a shown length waits for a busy list before it asks again.
constexpr int kShownLengthRetryMs = 200;

// How many questions to a host are under way, in any list: a host may pump while it measures,
// and a shown length must not ask it again from inside.
int gHostMeasuring = 0;

class HostMeasuring {
public:
    HostMeasuring() { ++gHostMeasuring; }
    ~HostMeasuring() { --gHostMeasuring; }
    HostMeasuring(const HostMeasuring&) = delete;
    HostMeasuring& operator=(const HostMeasuring&) = delete;
};

// A length the host could not measure counts as nothing.
TLength KnownLength(const TTAVObject* Item) {
    return std::max<TLength>(Item->Length, 0);
}

} // namespace

TLength TPlayList::GetLength(TTAVObject* Item, int Index) {
    if (Item->Length != -1) return Item->Length;
    if (!OnGetLength)
        throw EPlayListError(QStringLiteral(
            "TPlayList.GetLength: This routine failed because the host application failed to "
            "provide an OnGetLength event handler for this TPlayList component"));
    // The host may pump while it measures: the item is held, and its row checked afterwards. A
    // caller walking this list's items cannot go on when the list was destroyed meanwhile.
    const TTAVObjectRef item(Item);
    const QPointer<TPlayList> self(this);
    TLength length = -1;
    Item->LengthAsked = true;
    {
        const HostMeasuring measuring;
        DoGetLength(length, Item->Kind, Item->FileName, Item->CDID, Item->Track);
    }
    if (!self) Abort();
    if (IsValidIndex(Index) && GetList()->GetItem(Index) == Item) SetItemLength(Index, length);
    return length;
}

void TPlayList::QueueShownLength(TTAVObject* Item) {
    for (const TTAVObjectRef& queued : FShownUnknown)
        if (queued.get() == Item) return;
    FShownUnknown.emplace_back(Item);
    if (!FLengthTimer) {
        FLengthTimer = new QTimer(this);
        FLengthTimer->setObjectName(QStringLiteral("shownLengthTimer"));
        FLengthTimer->setSingleShot(true);
        connect(FLengthTimer, &QTimer::timeout, this,
                [this] { GuardHandler([this] { MeasureShownLengths(); }); });
    }
    if (!FLengthTimer->isActive()) FLengthTimer->start(0);
}

void TPlayList::MeasureShownLengths() {
    // ReportLoaded starts the timer again when it lets go.
    if (FShownUnknown.empty() || FHoldShownLengths) return;
    // A busy list (a total that measures, a search, a load) and a host that is measuring for
    // any list are waited for: the host must not be asked from inside its own pumping.
    if (FStatus != stReady || FFetchSuspended || FUpdating || gHostMeasuring > 0) {
        FLengthTimer->start(kShownLengthRetryMs);
        return;
    }
    const std::vector<TTAVObjectRef> items = std::exchange(FShownUnknown, {});
    const QPointer<TPlayList> self(this);
    bool asked = false;
    try {
        for (const TTAVObjectRef& item : items) {
            if (!OnGetLength || item->Length != -1 || item->LengthAsked) continue;
            const int index = GetList()->IndexOf(item.get());
            if (index < 0) continue;
            asked = true;
            GetLength(item.get(), index);
        }
    } catch (...) {
        if (self && asked) DoGetLengthDone();
        throw;
    }
    if (asked) DoGetLengthDone();
}

void TPlayList::ReportLoaded() {
    const QPointer<TPlayList> self(this);
    FHoldShownLengths = true;
    const auto release = qScopeGuard([self] {
        if (!self) return;
        self->FHoldShownLengths = false;
        if (!self->FShownUnknown.empty() && self->FLengthTimer) self->FLengthTimer->start(0);
    });
    SetStatus({.Status = stReady, .Info = QString(), .Progress = -1, .ShowMsg = true});
}

void TPlayList::StopShownLengths() {
    FShownUnknown.clear();
    for (TTAVObject* item : GetList()->Items())
        if (item->Length == -1) item->LengthAsked = true;
}

TLength TPlayList::GetListLength(int Which) {
    if (Which < 0 || Which > 2) return 0;
    // Each total pumps messages while it is calculated.
    const QPointer<TPlayList> self(this);
    const TLength total = Which == 1 ? 0 : GetList()->GetTotalLength();
    if (!self) Abort();
    if (Which == 0) return total;
    // Random play has no order: what was played before is what is marked.
    TTAVList* elapsedList = PlayMode[pmRandomPlay] ? GetPlayedList() : GetBeforeList();
    const TLength elapsed = elapsedList->GetTotalLength();
    if (!self) Abort();
    return Which == 1 ? elapsed : total - elapsed;
}

TLength TPlayList::FindNewPosition(int Percent) {
    Percent = std::clamp(Percent, 0, 100);
    const QPointer<TPlayList> self(this);
    if (WholeListCounters & wcPercent) {
        TLength target = 0;
        try {
            target = RoundedQuotient(GetList()->GetTotalLength() * Percent, 100);
        } catch (...) {
            Abort();
        }
        if (!self) Abort();
        return PlayMode[pmRandomPlay] ? SeekRandomPlay(target) : SeekInList(target);
    }
    TTAVList* list = GetList();
    if (!list->PlayingObject()) return -1;
    const TTAVObjectRef playing(list->PlayingObject());
    TLength length = 0;
    try {
        length = GetLength(playing.get(), list->ItemIndex());
    } catch (...) {
        if (self) DoGetLengthDone();
        Abort();
    }
    DoGetLengthDone();
    return RoundedQuotient(std::max<TLength>(length, 0) * Percent, 100);
}

TLength TPlayList::SeekInList(TLength Target) {
    // The item whose share of the list reaches Target, among the items Next could play; past
    // the last of them, the last one at its end.
    const TTAVList* list = GetList();
    const bool restricted = SelCount() >= 2;
    std::optional<FetchSuspension> suspension;
    if (restricted) suspension.emplace(this);
    TLength before = 0;
    int chosen = -1;
    TLength chosenBefore = 0;
    for (int i = 0; i < list->Count(); ++i) {
        const TTAVObject* item = list->GetItem(i);
        const TLength length = IsPlayableKind(item->Kind) ? KnownLength(item) : 0;
        if (IsCandidate(i, restricted)) {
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

TLength TPlayList::SeekRandomPlay(TLength Target) {
    TTAVList* played = GetPlayedList();
    const QPointer<TPlayList> self(this);
    // What was played before the current item, as the position counters show it.
    const TLength playedTotal = played->GetTotalLength();
    if (!self) Abort();
    TTAVList* list = GetList();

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
        RepaintView();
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
    LastChosenIndex = chosen;
    TTAVObject* item = list->GetItem(chosen);
    // The item that plays now is not skipped over, nor the one that was playing.
    item->SetPlayed(false);
    RepaintView();
    list->ResetPrevious = true;
    const TLength length = KnownLength(item);
    const TLength offset = std::clamp<TLength>(length + Target - acc, 0, length);
    PlayItem(chosen, true);
    return offset;
}
