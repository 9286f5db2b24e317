// Lengths: of one item, measured through the host when it is not known yet; of the whole list, of
// the part played before the current item and of the rest; and seeking to a share of the whole
// list, which picks the item that lies there and the position inside it.
//
// The host answers a length later, on the GUI thread, while the window goes on with its events:
// one item is asked at a time, found again by identity when its answer lands (the list may have
// changed meanwhile, or be gone, and then the answer is dropped), and the next is asked. Totals
// count what is known; what they need that is unknown is measured as a run under status 9, and
// they are counted again when its last answer lands.
#include "catalogue/views/PlayList.h"

#include "platform/app/Application.h"

#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// How long a shown length waits for a busy list before it asks again.
constexpr int kShownLengthRetryMs = 200;

// A run of more items than this shows its progress as a message too.
constexpr int kQuietRunItems = 15;

} // namespace

TLength TPlayList::GetLength(TTAVObject* Item, int) {
    if (Item->Length != -1) return Item->Length;
    if (!OnGetLength)
        throw EPlayListError(QStringLiteral(
            "TPlayList.GetLength: This routine failed because the host application failed to "
            "provide an OnGetLength event handler for this TPlayList component"));
    switch (FLengthAsk) {
    case LengthAsk::Later:
        QueueShownLength(Item);
        break;
    case LengthAsk::Gather:
        ++FLengthsGathered;
        FLengths.Queue(Item);
        break;
    case LengthAsk::CountOnly:
        break;
    }
    return -1;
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
    if (FShownUnknown.empty()) return;
    // A list busy with other work (a search, a load) is waited for; a measuring under way takes
    // the items in.
    if ((FStatus != stReady && FStatus != stCalculatingLength) || FFetchSuspended || FUpdating) {
        FLengthTimer->start(kShownLengthRetryMs);
        return;
    }
    for (const TTAVObjectRef& item : std::exchange(FShownUnknown, {}))
        if (item->Length == -1 && LengthWanted(item.get())) FLengths.Queue(item.get());
    FLengths.Next();
}

void TPlayList::StopShownLengths() {
    FShownUnknown.clear();
    for (TTAVObject* item : GetList()->Items())
        if (item->Length == -1) item->LengthAsked = true;
}

void TPlayList::MeasureTotals() {
    // A list busy with other work keeps its last totals; a total under way is joined.
    if (FStatus != stReady) return;
    TTAVList* elapsed = FDoc->PlayMode()[pmRandomPlay] ? GetPlayedList() : GetBeforeList();
    if (std::exchange(FTotalsStopped, false))
        for (TTAVList* list : {GetList(), GetPlayedList(), GetBeforeList()})
            list->SetTotalDirty(true);
    FLengthsGathered = 0;
    {
        FLengthAsk = LengthAsk::Gather;
        const auto restore = qScopeGuard([this] { FLengthAsk = LengthAsk::Later; });
        GetList()->GetTotalLength();
        elapsed->GetTotalLength();
    }
    // Nothing unknown: the totals are current (a quiet run of shown lengths may go on).
    if (FLengthsGathered == 0) return;
    // The totals counted what was known; they are counted again when the run ends.
    for (TTAVList* list : {GetList(), GetPlayedList(), GetBeforeList()})
        list->SetTotalDirty(true);
    FLengths.MakeTotal();
    FLengths.Next();
}

bool TPlayList::LengthWanted(TTAVObject* Item) const {
    return OnGetLength && (GetList()->IndexOf(Item) >= 0 || Item == GetList()->PlayingObject());
}

void TPlayList::AskLength(TTAVObject* Item, std::function<void(qint64 Length)> Answer) {
    DoGetLength(Item->Kind, Item->FileName, Item->CDID, Item->Track,
                [self = QPointer<TPlayList>(this), Answer = std::move(Answer)](TLength Length) {
                    if (self) Answer(Length);
                });
}

void TPlayList::LengthMeasured(TTAVObject* Item, qint64 Length) {
    Item->Length = Length;
    if (const int index = GetList()->IndexOf(Item); index >= 0) SetItemLength(index, Length);
}

void TPlayList::LengthProgress(int Done, int Steps) {
    ShowStatus({.Status = stCalculatingLength,
                .Info = QString(),
                .Progress = Progress(Done, std::max(Steps, 1)),
                .ShowMsg = Steps > kQuietRunItems});
}

void TPlayList::LengthRunEnded(bool Total, bool Completed) {
    if (Total) {
        ShowStatus({.Status = stReady, .Info = QString(), .Progress = -1, .ShowMsg = true});
        // What is known now; those waiting read it.
        FLengthAsk = LengthAsk::CountOnly;
        const auto restore = qScopeGuard([this] { FLengthAsk = LengthAsk::Later; });
        for (TTAVList* list : {GetList(), GetPlayedList(), GetBeforeList()}) {
            list->SetTotalDirty(true);
            list->GetTotalLength();
        }
        FTotalsStopped = !Completed;
    }
    DoGetLengthDone();
}

void TPlayList::WhenLengthsKnown(std::function<void()> Then) {
    MeasureTotals();
    FLengths.WhenDone(std::move(Then));
}

TLength TPlayList::GetListLength(int Which) {
    if (Which < 0 || Which > 2) return 0;
    MeasureTotals();
    // What is known now; a run under way keeps the last totals until it ends.
    FLengthAsk = LengthAsk::CountOnly;
    const auto restore = qScopeGuard([this] { FLengthAsk = LengthAsk::Later; });
    const TLength total = Which == 1 ? 0 : GetList()->GetTotalLength();
    if (Which == 0) return total;
    // Random play has no order: what was played before is what is marked.
    TTAVList* elapsedList = FDoc->PlayMode()[pmRandomPlay] ? GetPlayedList() : GetBeforeList();
    const TLength elapsed = elapsedList->GetTotalLength();
    return Which == 1 ? elapsed : total - elapsed;
}

void TPlayList::FindNewPosition(int Percent, std::function<void(TLength Position)> Found) {
    Percent = std::clamp(Percent, 0, 100);
    if (WholeListCounters & wcPercent) {
        try {
            // The seek reads the totals as the measuring left them: it does not ask again.
            WhenLengthsKnown([self = QPointer<TPlayList>(this), Percent, Found = std::move(Found)] {
                if (!self) return;
                const TLength target =
                    RoundedQuotient(self->GetList()->GetTotalLength() * Percent, 100);
                Found(self->FDoc->PlayMode()[pmRandomPlay] ? self->FDoc->SeekRandomPlay(target)
                                                           : self->FDoc->SeekInList(target));
            });
        } catch (...) {
            // Without lengths there is nowhere to go: the seek is dropped quietly.
            Abort();
        }
        return;
    }
    TTAVList* list = GetList();
    if (!list->PlayingObject()) {
        Found(-1);
        return;
    }
    const TTAVObjectRef playing(list->PlayingObject());
    auto share = [playing, Percent, Found = std::move(Found)] {
        Found(RoundedQuotient(std::max<TLength>(playing->Length, 0) * Percent, 100));
    };
    if (playing->Length != -1) {
        share();
        return;
    }
    if (!OnGetLength) Abort();
    FLengths.Queue(playing.get());
    FLengths.Next();
    FLengths.WhenDone(std::move(share));
}
