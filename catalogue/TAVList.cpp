/*
 * Holds the shared helpers (rounding, progress, sort direction, tag columns, error text) and the
 * reference-counted items and their list. An item is made by AddObject, filled from shell
 * information or CD text, and then referenced by the list through Add or Insert; Delete and Clear
 * let that reference go only after observers have heard of the removal. Each change to the rows is
 * bracketed by an about-to and a done report to the observers, and then Changed marks the list
 * modified and its total stale. SetItemIndex keeps the playing index and a referenced playing item
 * in step, and GetTotalLength caches the sum until the next change.
 */
#include "catalogue/TAVList.h"

#include "catalogue/Entry.h"
#include "catalogue/TAVTextFile.h"

#include "platform/desktop/ShellInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <vector>

// --- Helper routines ---------------------------------------------------------------------------

bool IsPlayableKind(TMediaType Kind) {
    // Relies on the enum order: every kind ordered before mtFolder is playable, and anything from
    // mtFolder on is skipped when lengths are summed.
    return Kind < mtFolder;
}

int Progress(qint64 I, qint64 N) {
    if (N < 2) return 0;
    // A half goes to the even neighbour, as 12.5 -> 12 and 62.5 -> 62.
    return static_cast<int>(RoundedQuotient(I * 100, N - 1));
}

// Rounds half to even, for a positive Denominator. For -7/2, C++ gives q=-3 and rest=-1; the
// adjustment makes q=-4 and rest=1. Then twiceRest is 2, which equals the Denominator, and -4 is
// even, so the result is -4.
qint64 RoundedQuotient(qint64 Numerator, qint64 Denominator) {
    // Floor division first, so that the rest is never negative.
    qint64 q = Numerator / Denominator;
    qint64 rest = Numerator % Denominator;
    if (rest < 0) {
        --q;
        rest += Denominator;
    }
    // Compares twice the rest with the divisor so that no fraction is needed. For 25/2, q is 12
    // and twiceRest equals 2; 12 is even, so 12.5 stays 12.
    const qint64 twiceRest = 2 * rest;
    if (twiceRest > Denominator || (twiceRest == Denominator && q % 2 != 0)) ++q;
    return q;
}

// Only the last dot of the name part counts, so a dot in a folder name is ignored. The compare is
// case-sensitive: "A.MP3" gives false, and so does a name with no dot.
bool IsMP3File(const QString& Path) {
    const QString name = QFileInfo(Path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 && name.mid(dot) == u".mp3";
}

// Only the six tag columns give text; any other column, such as a file column, gives an empty
// string.
QString TagText(const TTAVObject* Item, int Column) {
    switch (Column) {
    case vcTitle:
        return Item->Title;
    case vcArtist:
        return Item->Artist;
    case vcAlbum:
        return Item->Album;
    case vcYear:
        return Item->Year;
    case vcGenre:
        return Item->Genre;
    case vcComment:
        return Item->Comment;
    default:
        return QString();
    }
}

QString EPlayListError::Preamble() {
    return QStringLiteral(
        "This application has encountered an internal error. Please send us an e-mail which "
        "includes the descriptive error message found below. It would also be helpful if "
        "you could tell us what you did to trigger the error message. Thank you.\r\n\r\n");
}

// Every EPlayListError message starts with the preamble, followed by the detail.
EPlayListError::EPlayListError(const QString& detail) : Exception(Preamble() + detail) {}

namespace {

// One sort direction for the whole process, shared by every list; SetSort writes it just before
// sorting.
bool gSortAscending = true;

// The name part of a path: what follows the last "/".
QString FileNamePart(const QString& path) {
    // Only "/" is taken as a separator; a path without one is returned whole.
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace

bool SortAscending() {
    return gSortAscending;
}
void SetSortAscending(bool Ascending) {
    gSortAscending = Ascending;
}

// --- TTAVObject --------------------------------------------------------------------------------

bool TTAVObject::Release() {
    // Once this returns true the object is gone, and the caller must not touch it again.
    if (--RefCount > 0) return false;
    delete this;
    return true;
}

bool TTAVObject::GetPlayed() {
    // The played mark is kept by the handler, not in the item; with no handler it reads false, and
    // SetPlayed does nothing.
    bool played = false;
    if (OnGetPlayed) OnGetPlayed(this, played);
    return played;
}

void TTAVObject::SetPlayed(bool Value) {
    if (OnSetPlayed) OnSetPlayed(this, Value);
}

QDateTime TTAVObject::FileDateTime() const {
    // A FileTime of 0 stands for an unknown time and gives an invalid QDateTime; any other value
    // is milliseconds since the epoch, in UTC.
    return FileTime == 0 ? QDateTime() : QDateTime::fromMSecsSinceEpoch(FileTime, Qt::UTC);
}

void ReleaseObject(TTAVObject* Obj) {
    if (Obj) Obj->Release();
}

// The pointer is copied before it is cleared, so the caller's variable is already null when
// Release runs.
void ReleaseObject(TTAVObject*& Obj, bool ClearReference) {
    TTAVObject* obj = Obj;
    if (ClearReference) Obj = nullptr;
    ReleaseObject(obj);
}

// --- TTAVList ----------------------------------------------------------------------------------

TTAVList::TTAVList(TTAVListOwner* OwnerPL, bool CanCreateObjects, bool AllowDuplicates,
                   bool MoveDuplicateToEnd, bool TracksPlayingObject)
    : FOwnerPL(OwnerPL), FCanCreateObjects(CanCreateObjects), FAllowDuplicates(AllowDuplicates),
      FMoveDuplicateToEnd(MoveDuplicateToEnd), FTracksPlayingObject(TracksPlayingObject) {}

TTAVList::~TTAVList() {
    // Observers hear of the destruction first and are then dropped, so the releases below report
    // to no one; OnDelete is not called either.
    Notify([this](ItemListObserver* observer) { observer->ListDestroyed(this); });
    FObservers.clear();
    // The owner may be half torn down by now: release quietly, without calling back.
    for (TTAVObject* item : std::exchange(FItems, {}))
        item->Release();
    ReleaseObject(FPlayingObject, true);
}

template <typename F> void TTAVList::Notify(F&& Report) {
    if (FObservers.empty()) return;
    // Walks a copy of the observers, so an observer removed by an earlier report in this pass is
    // skipped. One added during the pass is not reached until the next report.
    const std::vector<ItemListObserver*> observers = FObservers;
    for (ItemListObserver* observer : observers)
        if (std::find(FObservers.begin(), FObservers.end(), observer) != FObservers.end())
            Report(observer);
}

void TTAVList::AddObserver(ItemListObserver* Observer) {
    // A null observer, or one already registered, is ignored, so each observer is told only once
    // per report.
    if (Observer && std::find(FObservers.begin(), FObservers.end(), Observer) == FObservers.end())
        FObservers.push_back(Observer);
}

void TTAVList::RemoveObserver(ItemListObserver* Observer) {
    std::erase(FObservers, Observer);
}

TTAVList::LayoutChange::LayoutChange(TTAVList& List) : FList(List) {
    // Works as a scope bracket: the constructor reports LayoutAboutToBeChanged, and the destructor
    // reports LayoutChanged when the scope ends.
    FList.Notify([this](ItemListObserver* observer) { observer->LayoutAboutToBeChanged(&FList); });
}

TTAVList::LayoutChange::~LayoutChange() {
    FList.Notify([this](ItemListObserver* observer) { observer->LayoutChanged(&FList); });
}

TTAVListOwner* TTAVList::OwnerPL() const {
    if (!FOwnerPL)
        throw EPlayListError(QStringLiteral("TTAVList.OwnerPL: FOwnerPL is not assigned"));
    return FOwnerPL;
}

TTAVObject* TTAVList::GetItem(int Index) const {
    if (Index < 0 || Index >= FItems.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FItems.at(Index);
}

void TTAVList::ReportChange() {
    // The owner hears of changes only from lists that create items, and not while an update is
    // running; EndUpdate reports once at its end.
    if (!FUpdating && FCanCreateObjects && FOwnerPL) FOwnerPL->DoInfoChange();
}

void TTAVList::Changed() {
    // The modified flag and the stale total are set only when the owner shows a media location;
    // otherwise only the change report goes out.
    if (FOwnerPL && FOwnerPL->IsMediaLocation()) {
        Modified = true;
        FTotalDirty = true;
    }
    ReportChange();
}

void TTAVList::EndUpdate() {
    // A single EndUpdate clears the flag, whatever number of updates were begun.
    FUpdating = false;
    Notify([this](ItemListObserver* observer) { observer->UpdateEnded(this); });
    ReportChange();
}

void TTAVList::FillFileItem(TTAVObject* Item, bool Played) {
    Item->SetPlayed(Played);
    const QString& path = Item->FileName;
    ShellItemInfo info;
    const bool found = ShellReadItemInfo(path, &info);
    // A folder named as a file is no playable file: it counts as missing.
    const bool exists = Item->Kind == mtFolder || (found && !(info.Entry.Attributes & faDirectory));
    if (exists) {
        Item->Missing = false;
        Item->Name = info.DisplayName.isEmpty() ? FileNamePart(path) : info.DisplayName;
        Item->TypeName = info.TypeName.isEmpty() ? QStringLiteral("System File") : info.TypeName;
        Item->Attributes = info.Entry.Attributes;
        Item->FileTime = info.Entry.WriteTimeMs;
        Item->Size = info.Entry.Size;
    } else {
        Item->Name = FileNamePart(path);
        Item->TypeName = QStringLiteral("Non-Existent File");
        Item->Missing = true;
    }
}

void TTAVList::FillCDItem(TTAVObject* Item) {
    Item->TypeName = QStringLiteral("CD Track");
    // With no owner, or no CD text from it, the item gets the unknown-disc and unknown-track
    // placeholders.
    const QStringList* text = FOwnerPL ? FOwnerPL->DoGetCDDBData() : nullptr;
    const QString track = QString::number(Item->Track);
    if (text) {
        // Only read here: the reader's editing half is never called.
        const TTAVTextFile reader(const_cast<QStringList*>(text));
        Item->DiscName =
            reader.ReadValue(Item->CDID, QStringLiteral("Name"), QStringLiteral("Unknown Disc"));
        Item->Name = reader.ReadValue(Item->CDID, QStringLiteral("Track") + track,
                                      QStringLiteral("Track ") + track);
    } else {
        Item->DiscName = QStringLiteral("Unknown Disc");
        Item->Name = QStringLiteral("Unknown Track");
    }
}

bool TTAVList::AddObject(TMediaType Kind, qint64 Length, bool Played, const QString& FileName,
                         int CDID, int Track, int Index) {
    if (!FCanCreateObjects)
        throw EPlayListError(
            QStringLiteral("TTAVList.AddObject: This list is not allowed to create objects"));
    // A full list (kMaxCreatedItems), or a kind from mtUnknown on, is refused with false instead
    // of an exception.
    if (Count() >= kMaxCreatedItems || Kind >= mtUnknown) return false;
    // A place the insert would refuse is refused before the item exists, so that no played mark
    // is left behind for an item no list holds.
    if (Index < -1 || Index > Count()) return false;
    // The creation reference lives in Item until the list has taken its own.
    TTAVObjectRef item = TTAVObjectRef::Adopt(new TTAVObject);
    item->OnGetPlayed = OnGetPlayed;
    item->OnSetPlayed = OnSetPlayed;
    item->Kind = Kind;
    item->Length = Length;
    if (Kind == mtCDTrack) {
        item->CDID = CDID;
        item->Track = Track;
        FillCDItem(item.get());
    } else {
        item->FileName = FileName;
        FillFileItem(item.get(), Played);
    }
    try {
        if (Index == -1)
            Add(item.get());
        else
            Insert(Index, item.get());
    } catch (const Exception&) {
        // An insert that throws turns into false, and the new item is freed when it leaves scope.
        return false;
    }
    return true;
}

bool TTAVList::AddObjectFrom(TTAVObject* Item, int Index) {
    return AddObject(Item->Kind, Item->Length, Item->GetPlayed(), Item->FileName, Item->CDID,
                     Item->Track, Index);
}

bool TTAVList::AddLine(const QString& Line, int Index) {
    // The parsed item serves only as a template: its fields are copied into a new item, and the
    // parsed one is released on return.
    const TTAVObjectRef item = TTAVEntry::ParseLine(Line);
    return AddObjectFrom(item.get(), Index);
}

int TTAVList::Add(TTAVObject* Item) {
    // Duplicates are found by pointer identity, not by file name. A refused duplicate gives -1,
    // after it has been moved to the end when FMoveDuplicateToEnd is set.
    if (FAllowDuplicates || IndexOf(Item, -1, isMemory) == -1) {
        const int index = Count();
        Notify([&](ItemListObserver* o) { o->RowsAboutToBeInserted(this, index, index); });
        FItems.append(Item->AddRef());
        Notify([&](ItemListObserver* o) { o->RowsInserted(this, index, index); });
        Changed();
        return index;
    }
    if (FMoveDuplicateToEnd) Move(IndexOf(Item, -1, isMemory), Count() - 1);
    return -1;
}

void TTAVList::Insert(int Index, TTAVObject* Item) {
    if (Index < 0 || Index > FItems.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    Notify([&](ItemListObserver* o) { o->RowsAboutToBeInserted(this, Index, Index); });
    FItems.insert(Index, Item->AddRef());
    // The playing index moves with its item before anyone hears of the change.
    if (FItemIndex >= Index) SetItemIndex(FItemIndex + 1);
    Notify([&](ItemListObserver* o) { o->RowsInserted(this, Index, Index); });
    Changed();
}

int TTAVList::IndexOf(const TTAVObject* Item, int ExcludedItem, TIndexOfStyle Style) const {
    // isMemory compares pointers and cannot skip an index. The other styles match on FileName,
    // CDID and Track, passing over ExcludedItem.
    if (Style == isMemory) {
        if (ExcludedItem != -1)
            throw EPlayListError(QStringLiteral(
                "TTAVList.IndexOf: ExcludedItem is not supported when Style equals isMemory"));
        return static_cast<int>(FItems.indexOf(const_cast<TTAVObject*>(Item)));
    }
    if (!Item) return -1;
    for (int i = 0; i < FItems.size(); ++i) {
        if (i == ExcludedItem) continue;
        const TTAVObject* other = FItems.at(i);
        if (other->FileName == Item->FileName && other->CDID == Item->CDID &&
            other->Track == Item->Track)
            return i;
    }
    return -1;
}

void TTAVList::Delete(int Index) {
    if (Index < 0 || Index >= FItems.size())
        throw EPlayListError(
            QStringLiteral("TTAVList.Delete: Index is out of bounds (%1)").arg(Index));
    TTAVObject* item = FItems.at(Index);
    // OnDelete runs before the removal; it may delete the item itself, and then this call ends
    // quietly.
    if (OnDelete) {
        OnDelete(this, item);
        // The handler may have changed this list; find the item again.
        if (Index >= FItems.size() || FItems.at(Index) != item) {
            Index = static_cast<int>(FItems.indexOf(item));
            if (Index < 0) return;
        }
    }
    // Slot first, then the playing index, then the report; the list's reference goes last, so
    // no handler can meet a freed item, and it goes even when a handler throws.
    Notify([&](ItemListObserver* o) { o->RowsAboutToBeRemoved(this, Index, Index); });
    FItems.removeAt(Index);
    // Takes over the list's reference, which is released when this function returns, after
    // RowsRemoved and Changed.
    const TTAVObjectRef released = TTAVObjectRef::Adopt(item);
    // With playing index 5, deleting row 2 makes it 4, and deleting row 5 makes it -1.
    if (Index < FItemIndex)
        SetItemIndex(FItemIndex - 1);
    else if (Index == FItemIndex)
        SetItemIndex(-1);
    Notify([&](ItemListObserver* o) { o->RowsRemoved(this, Index, Index); });
    Changed();
}

void TTAVList::Clear() {
    if (OnClear) OnClear(this);
    // The list's references are released after the report, and also when a handler throws.
    std::vector<TTAVObjectRef> released;
    released.reserve(static_cast<size_t>(FItems.size()));
    const int last = Count() - 1;
    // A single report pair covers the whole range, and nothing is reported for a list that was
    // already empty.
    if (last >= 0) Notify([&](ItemListObserver* o) { o->RowsAboutToBeRemoved(this, 0, last); });
    for (TTAVObject* item : std::exchange(FItems, {}))
        released.push_back(TTAVObjectRef::Adopt(item));
    SetItemIndex(-1);
    if (last >= 0) Notify([&](ItemListObserver* o) { o->RowsRemoved(this, 0, last); });
    if (!released.empty()) Changed();
}

void TTAVList::Move(int CurIndex, int NewIndex) {
    if (CurIndex < 0 || CurIndex >= FItems.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(CurIndex));
    if (NewIndex < 0 || NewIndex >= FItems.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(NewIndex));
    const bool moves = CurIndex != NewIndex;
    // NewIndex is the final position of the item, and both indices must be inside the current
    // list.
    if (moves) Notify([&](ItemListObserver* o) { o->RowAboutToBeMoved(this, CurIndex, NewIndex); });
    FItems.move(CurIndex, NewIndex);
    // The list is marked modified even when nothing moves, but its total is not made stale, since
    // a move does not change the sum.
    if (FOwnerPL && FOwnerPL->IsMediaLocation()) Modified = true;
    if (FItemIndex >= 0) {
        if (CurIndex == FItemIndex)
            SetItemIndex(NewIndex);
        else if (CurIndex < FItemIndex && FItemIndex <= NewIndex)
            SetItemIndex(FItemIndex - 1);
        else if (NewIndex <= FItemIndex && FItemIndex < CurIndex)
            SetItemIndex(FItemIndex + 1);
    }
    if (moves) Notify([&](ItemListObserver* o) { o->RowMoved(this, CurIndex, NewIndex); });
}

void TTAVList::SetItemIndex(int Index) {
    // Take the new reference before anything changes, so a bad index changes nothing.
    TTAVObject* next = Index == -1 ? nullptr : GetItem(Index)->AddRef();
    // ResetPrevious acts once: that call records no previous index.
    if (ResetPrevious) {
        FPrevItemIndex = -1;
        ResetPrevious = false;
    } else {
        FPrevItemIndex = FItemIndex;
    }
    FItemIndex = Index;
    if (Index == -1) {
        // A playing item that leaves the list goes on playing and is still counted.
        if (!(FOwnerPL && FOwnerPL->IsPlaying())) ReleaseObject(FPlayingObject, true);
        return;
    }
    // The new reference was taken first, so choosing the same item again never frees it in
    // between.
    ReleaseObject(FPlayingObject);
    FPlayingObject = next;
}

qint64 TTAVList::GetTotalLength() {
    if (!FTotalDirty) return FTotalLength;
    // A busy owner gets the last total: what keeps it busy counts again when it ends.
    if (FOwnerPL && FOwnerPL->Status() != 0) return FTotalLength;
    // A list of its own adds the lengths its items know, its playing item as one of its items.
    // An owner answers what it knows and measures the rest; the playing item counts once, even
    // after it left the list.
    qint64 total = 0;
    const auto add = [&](TTAVObject* Item, int Index) {
        // Unknown lengths (-1) count as 0. For the playing item the owner gets the index -1.
        total += std::max<qint64>(FOwnerPL ? FOwnerPL->GetLength(Item, Index) : Item->Length, 0);
    };
    for (int i = 0; i < Count(); ++i) {
        TTAVObject* item = FItems.at(i);
        // With tracking on, the playing item is skipped in the walk and added once after it, so it
        // still counts after leaving the list.
        if (!IsPlayableKind(item->Kind) ||
            (FOwnerPL && FTracksPlayingObject && item == FPlayingObject))
            continue;
        add(item, i);
    }
    if (FOwnerPL && FPlayingObject) add(FPlayingObject, -1);
    FTotalLength = total;
    FTotalDirty = false;
    return FTotalLength;
}

void TTAVList::SetSort(int Column, bool Ascending) {
    // Writing the process-wide direction affects every list that sorts afterwards.
    SetSortAscending(Ascending);
    FSortColumn = Column;
    Sort();
}

void TTAVList::FollowPlayingObject() {
    if (!FPlayingObject) return;
    const int index = IndexOf(FPlayingObject, -1, isMemory);
    // If the playing item is no longer in the list, the index is left as it was.
    if (index != -1) SetItemIndex(index);
}

void TTAVList::Shuffle() {
    const auto draw = [this](quint32 bound) -> quint32 {
        // An injected generator is clamped to bound-1, so that j never passes i.
        if (FRandom) return std::min(FRandom(bound), bound - 1);
        return QRandomGenerator::global()->bounded(bound);
    };
    // Swaps each slot, from the last down, with a random slot at or below it, which is the
    // Fisher-Yates method.
    for (qsizetype i = FItems.size() - 1; i > 0; --i) {
        const qsizetype j = draw(static_cast<quint32>(i + 1));
        FItems.swapItemsAt(i, j);
    }
}
