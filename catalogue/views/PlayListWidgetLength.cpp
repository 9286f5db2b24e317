// Lengths: of one item, measured through the host when it is not known yet; of the whole list, of
// the part played before the current item and of the rest; and seeking to a share of the whole
// list, which picks the item that lies there and the position inside it.
//
// The host answers a length later, on the GUI thread, while the window goes on with its events:
// one item is asked at a time, found again by identity when its answer lands (the list may have
// changed meanwhile, or be gone, and then the answer is dropped), and the next is asked. Totals
// count what is known; what they need that is unknown is measured as a run under status 9, and
// they are counted again when its last answer lands.
#include "catalogue/views/PlayListWidgetHosts.h"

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
    FLengths->Unknown(Item);
    return -1;
}

void TPlayList::ShownLengths::Unknown(TTAVObject* Item) {
    switch (FAsk) {
    case Ask::Later:
        QueueShown(Item);
        break;
    case Ask::Gather:
        ++FGathered;
        FQueue.Queue(Item);
        break;
    case Ask::CountOnly:
        break;
    }
}

void TPlayList::ShownLengths::QueueShown(TTAVObject* Item) {
    for (const TTAVObjectRef& queued : FShownUnknown)
        if (queued.get() == Item) return;
    FShownUnknown.emplace_back(Item);
    if (!FTimer) {
        FTimer = new QTimer(&FList);
        FTimer->setObjectName(QStringLiteral("shownLengthTimer"));
        FTimer->setSingleShot(true);
        QObject::connect(FTimer, &QTimer::timeout, &FList,
                         [this] { GuardHandler([this] { MeasureShown(); }); });
    }
    if (!FTimer->isActive()) FTimer->start(0);
}

void TPlayList::ShownLengths::MeasureShown() {
    if (FShownUnknown.empty()) return;
    // A list busy with other work (a search, a load) is waited for; a measuring under way takes
    // the items in.
    if ((FList.FStatus != stReady && FList.FStatus != stCalculatingLength) ||
        FList.FFetchSuspended || FList.FUpdating) {
        FTimer->start(kShownLengthRetryMs);
        return;
    }
    for (const TTAVObjectRef& item : std::exchange(FShownUnknown, {}))
        if (item->Length == -1 && LengthWanted(item.get())) FQueue.Queue(item.get());
    FQueue.Next();
}

void TPlayList::ShownLengths::Stop() {
    FShownUnknown.clear();
    for (TTAVObject* item : FList.GetList()->Items())
        if (item->Length == -1) item->LengthAsked = true;
    FQueue.Stop();
}

void TPlayList::ShownLengths::MeasureTotals() {
    // A list busy with other work keeps its last totals; a total under way is joined.
    if (FList.FStatus != stReady) return;
    TTAVList* elapsed =
        FList.FDoc->PlayMode()[pmRandomPlay] ? FList.GetPlayedList() : FList.GetBeforeList();
    if (std::exchange(FTotalsStopped, false))
        for (TTAVList* list : {FList.GetList(), FList.GetPlayedList(), FList.GetBeforeList()})
            list->SetTotalDirty(true);
    FGathered = 0;
    {
        FAsk = Ask::Gather;
        const auto restore = qScopeGuard([this] { FAsk = Ask::Later; });
        FList.GetList()->GetTotalLength();
        elapsed->GetTotalLength();
    }
    // Nothing unknown: the totals are current (a quiet run of shown lengths may go on).
    if (FGathered == 0) return;
    // The totals counted what was known; they are counted again when the run ends.
    for (TTAVList* list : {FList.GetList(), FList.GetPlayedList(), FList.GetBeforeList()})
        list->SetTotalDirty(true);
    FQueue.MakeTotal();
    FQueue.Next();
}

TLength TPlayList::ShownLengths::KnownTotal(TTAVList* List) {
    FAsk = Ask::CountOnly;
    const auto restore = qScopeGuard([this] { FAsk = Ask::Later; });
    return List->GetTotalLength();
}

bool TPlayList::ShownLengths::LengthWanted(TTAVObject* Item) const {
    return FList.OnGetLength &&
           (FList.GetList()->IndexOf(Item) >= 0 || Item == FList.GetList()->PlayingObject());
}

void TPlayList::ShownLengths::AskLength(TTAVObject* Item,
                                        std::function<void(qint64 Length)> Answer) {
    FList.DoGetLength(
        Item->Kind, Item->FileName, Item->CDID, Item->Track,
        [self = QPointer<TPlayList>(&FList), Answer = std::move(Answer)](TLength Length) {
            if (self) Answer(Length);
        });
}

void TPlayList::ShownLengths::LengthMeasured(TTAVObject* Item, qint64 Length) {
    Item->Length = Length;
    if (const int index = FList.GetList()->IndexOf(Item); index >= 0)
        FList.SetItemLength(index, Length);
}

void TPlayList::ShownLengths::LengthProgress(int Done, int Steps) {
    FList.ShowStatus({.Status = stCalculatingLength,
                      .Info = QString(),
                      .Progress = Progress(Done, std::max(Steps, 1)),
                      .ShowMsg = Steps > kQuietRunItems});
}

void TPlayList::ShownLengths::LengthRunEnded(bool Total, bool Completed) {
    if (Total) {
        FList.ShowStatus({.Status = stReady, .Info = QString(), .Progress = -1, .ShowMsg = true});
        // What is known now; those waiting read it.
        for (TTAVList* list : {FList.GetList(), FList.GetPlayedList(), FList.GetBeforeList()}) {
            list->SetTotalDirty(true);
            KnownTotal(list);
        }
        FTotalsStopped = !Completed;
    }
    FList.DoGetLengthDone();
}

void TPlayList::WhenLengthsKnown(std::function<void()> Then) {
    FLengths->MeasureTotals();
    FLengths->Queue().WhenDone(std::move(Then));
}

TLength TPlayList::GetListLength(int Which) {
    if (Which < 0 || Which > 2) return 0;
    FLengths->MeasureTotals();
    // What is known now; a run under way keeps the last totals until it ends.
    const TLength total = Which == 1 ? 0 : FLengths->KnownTotal(GetList());
    if (Which == 0) return total;
    // Random play has no order: what was played before is what is marked.
    TTAVList* elapsedList = FDoc->PlayMode()[pmRandomPlay] ? GetPlayedList() : GetBeforeList();
    const TLength elapsed = FLengths->KnownTotal(elapsedList);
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
    FLengths->Queue().Queue(playing.get());
    FLengths->Queue().Next();
    FLengths->Queue().WhenDone(std::move(share));
}
