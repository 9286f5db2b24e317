// Lengths: of one item, measured through the host when it is not known yet; of the whole list, of
// the part played before the current item and of the rest; and seeking to a share of the whole
// list, which picks the item that lies there and the position inside it.
#include "catalogue/PlayList.h"

#include "platform/app/Application.h"

#include <QTimer>
#include <algorithm>
#include <cstddef>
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
    if (FShownUnknown.empty()) return;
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
    TTAVList* elapsedList = FDoc->PlayMode()[pmRandomPlay] ? GetPlayedList() : GetBeforeList();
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
        return FDoc->PlayMode()[pmRandomPlay] ? FDoc->SeekRandomPlay(target)
                                            : FDoc->SeekInList(target);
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
