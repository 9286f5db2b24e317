#pragma once
// Catalogue items and the lists that hold them.
//
// A TTAVObject is one entry a play list or the browser shows: a media file, a CD track or a
// folder. Items are reference counted and shared: the same object may stand in a play list's
// main list, its played list, its list of items before the current one, the playing slot and the
// player, each holding one reference; the last Release frees it.
//
// A TTAVList is the ordered list of such references for one play list, its owner. It makes new
// items with their file or CD information, applies a duplicate policy, keeps the playing index
// and a reference to the playing item, caches the total length of its items, sorts by any of the
// fourteen columns (or shuffles) and reports its changes to the owner through TTAVListOwner. Views
// over a list follow its rows through an ItemListObserver.

#include "platform/app/SysUtils.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TTAVObject;
class TTAVList;

// Item kind; the numbers are stored in play-list lines.
enum TMediaType : std::uint8_t { mtFile = 0, mtCDTrack = 1, mtFolder = 2, mtUnknown = 3 };

// Files and CD tracks play; folders do not.
bool IsPlayableKind(TMediaType Kind);

// The percentage of step I of N (0 when N < 2), halves rounded to the even neighbour.
int Progress(qint64 I, qint64 N);
// Numerator / Denominator (Denominator > 0) rounded to the nearest whole number, halves to the
// even neighbour, computed exactly.
qint64 RoundedQuotient(qint64 Numerator, qint64 Denominator);

// Whether Path ends in ".mp3" (exactly, in lower case).
bool IsMP3File(const QString& Path);

// The internal-error exception of the play-list code: a fixed request to report the fault,
// then the detail, which names the class and method ("TTAVList.OwnerPL: ...").
class EPlayListError : public Exception {
public:
    explicit EPlayListError(const QString& detail);
    static QString Preamble();
};

// Raised by GetItem for an index outside the list.
class EListError : public Exception {
public:
    using Exception::Exception;
};

using TGetPlayedEvent = std::function<void(TTAVObject* Sender, bool& Played)>;
using TSetPlayedEvent = std::function<void(TTAVObject* Sender, bool Played)>;

// Column keys of sorting and of the report columns; 14 is the shuffle.
enum TPLColumn : std::uint8_t {
    vcName,
    vcSize,
    vcType,
    vcDate,
    vcPlayed,
    vcLength,
    vcMisc,
    vcTrack,
    vcTitle,
    vcArtist,
    vcAlbum,
    vcYear,
    vcGenre,
    vcComment,
};
constexpr int kShuffleColumn = 14;

// The ID3 text that tag column Column (vcTitle .. vcComment) shows of Item; empty for the other
// columns.
QString TagText(const TTAVObject* Item, int Column);
constexpr int kMaxCreatedItems = 5000;

class TTAVObject {
public:
    // RefCount 1, ImageIndex -1, Length 0, texts empty, everything else 0.
    TTAVObject() = default;
    TTAVObject(const TTAVObject&) = delete;
    TTAVObject& operator=(const TTAVObject&) = delete;

    int RefCount = 1;
    TGetPlayedEvent OnGetPlayed;
    TSetPlayedEvent OnSetPlayed;
    TMediaType Kind = mtFile;
    // Milliseconds; -1 while not measured.
    qint64 Length = 0;
    bool Missing = false;
    QString FileName;
    int ImageIndex = -1;
    int Attributes = 0;
    QString Name;
    QString TypeName;
    // Last write, milliseconds since 1970-01-01 UTC; 0 when unknown.
    qint64 FileTime = 0;
    qint64 Size = 0;
    int CDID = 0;
    int Track = 0;
    QString DiscName;
    QString Title, Artist, Album, Year, Genre;
    int GenreIndex = 0;
    QString Comment;
    bool TagLoaded = false;
    // Counts the changes of the file's tag made by the program (TagChanged): a tag read that was
    // under way before one is older than the file and is not taken.
    quint32 TagVersion = 0;
    // The file's tag was written: it is read again when next needed.
    void TagChanged() {
        TagLoaded = false;
        ++TagVersion;
    }
    // The host was asked for the length in this run (whatever it answered); not stored. An item
    // that could not be measured is not asked again each time its Length cell shows.
    bool LengthAsked = false;

    TTAVObject* AddRef() {
        ++RefCount;
        return this;
    }
    // Drops one reference; frees the object at the last one and answers whether it did.
    bool Release();

    // Through OnGetPlayed; False without it.
    bool GetPlayed();
    // Through OnSetPlayed; nothing without it.
    void SetPlayed(bool Value);
    QDateTime FileDateTime() const;

private:
    ~TTAVObject() = default;
};

// Release unless Obj is null; the reference form also clears the caller's pointer.
void ReleaseObject(TTAVObject* Obj);
void ReleaseObject(TTAVObject*& Obj, bool ClearReference);

// Holds one reference for as long as it lives.
class TTAVObjectRef {
public:
    TTAVObjectRef() = default;
    // Takes over a reference the caller already holds (a new item's creation reference).
    static TTAVObjectRef Adopt(TTAVObject* obj) {
        TTAVObjectRef ref;
        ref.FObj = obj;
        return ref;
    }
    // Adds a reference of its own.
    explicit TTAVObjectRef(TTAVObject* obj) : FObj(obj ? obj->AddRef() : nullptr) {}
    TTAVObjectRef(const TTAVObjectRef& other) : TTAVObjectRef(other.FObj) {}
    TTAVObjectRef(TTAVObjectRef&& other) noexcept : FObj(std::exchange(other.FObj, nullptr)) {}
    TTAVObjectRef& operator=(TTAVObjectRef other) noexcept {
        std::swap(FObj, other.FObj);
        return *this;
    }
    ~TTAVObjectRef() { ReleaseObject(FObj); }
    TTAVObject* get() const { return FObj; }
    TTAVObject* operator->() const { return FObj; }
    explicit operator bool() const { return FObj != nullptr; }

private:
    TTAVObject* FObj = nullptr;
};

// What a list needs from the play list that owns it.
class TTAVListOwner {
public:
    virtual ~TTAVListOwner() = default;
    // The current location holds media the user edits (a play list, a CD, a folder...): only
    // there do changes mark the list modified.
    virtual bool IsMediaLocation() const = 0;
    virtual void DoInfoChange() = 0;
    // The owner's Playing flag: its playing item keeps playing when it leaves the list.
    virtual bool IsPlaying() const = 0;
    // Not 0 while the owner is busy: a total is then not counted again.
    virtual int Status() const = 0;
    // Reports a status; Progress -1 for none.
    virtual void SetStatus(int Status, const QString& Info, int Progress, bool ShowMsg) = 0;
    virtual bool CancelRequested() const = 0;
    virtual void ClearCancelRequest() = 0;
    // The length of Item in milliseconds (Index -1 for the playing slot); negative when unknown.
    // An owner may start measuring an unknown length; it never calls back into the list here.
    virtual qint64 GetLength(TTAVObject* Item, int Index) = 0;
    // The CD text database, or nullptr when the host has none.
    virtual QStringList* DoGetCDDBData() = 0;
    // Reads the tags of every item before a sort by a tag column.
    virtual void LoadAllTags() = 0;
};

enum TIndexOfStyle { isMemory, isContent };

// Told of every change of a list's rows as it happens, so that a view over the list can follow
// it row by row. Each change comes as a pair of calls: the first before the list changes (rows
// numbered as they are), the second right after it (rows numbered as they now are), with no other
// call of the list's in between. A sort or shuffle reorders the rows as a whole: a layout change,
// after which the number of rows is the same.
class ItemListObserver {
public:
    virtual void RowsAboutToBeInserted(TTAVList* Sender, int First, int Last) = 0;
    virtual void RowsInserted(TTAVList* Sender, int First, int Last) = 0;
    virtual void RowsAboutToBeRemoved(TTAVList* Sender, int First, int Last) = 0;
    virtual void RowsRemoved(TTAVList* Sender, int First, int Last) = 0;
    // Row From moves to place To: afterwards it is row To and the rows between moved by one.
    virtual void RowAboutToBeMoved(TTAVList* Sender, int From, int To) = 0;
    virtual void RowMoved(TTAVList* Sender, int From, int To) = 0;
    virtual void LayoutAboutToBeChanged(TTAVList* Sender) = 0;
    virtual void LayoutChanged(TTAVList* Sender) = 0;
    // An update bracket ended: the rows changed in it were not reported one by one.
    virtual void UpdateEnded(TTAVList* Sender) = 0;
    // The list is being destroyed and calls the observer no more.
    virtual void ListDestroyed(TTAVList* Sender) = 0;

protected:
    ~ItemListObserver() = default;
};

// The one sort direction shared by every list of the program: ascending after any play list is
// made, flipped by each sort command.
bool SortAscending();
void SetSortAscending(bool Ascending);

// Orders two items by Column (0..13) under the shared direction: folders first (last when
// descending), then the column's key. Negative, zero or positive.
int CompareItems(int Column, const TTAVObject* A, const TTAVObject* B);

// Draws a whole number in [0, Bound); the shuffle's source of chance.
using TRandomSource = std::function<quint32(quint32 Bound)>;

class TTAVList {
public:
    TTAVList(TTAVListOwner* OwnerPL, bool CanCreateObjects, bool AllowDuplicates,
             bool MoveDuplicateToEnd, bool TracksPlayingObject);
    // Releases the items and the playing item without calling anyone: no OnClear, no OnDelete,
    // no question or report to the owner, which may already be half destroyed. An owner that
    // wants the notifications calls Clear() in its own destructor body.
    ~TTAVList();
    TTAVList(const TTAVList&) = delete;
    TTAVList& operator=(const TTAVList&) = delete;

    // The owner; raises EPlayListError when the list has none.
    TTAVListOwner* OwnerPL() const;

    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises EListError for an index outside the list.
    TTAVObject* GetItem(int Index) const;
    TTAVObject* operator[](int Index) const { return GetItem(Index); }
    const QList<TTAVObject*>& Items() const { return FItems; }

    // Makes an item and adds it at the end (Index -1) or inserts it at Index. False when the list
    // holds kMaxCreatedItems, Kind is mtUnknown or Index is outside -1..Count() (nothing is made
    // then); raises when the list may not create items. A file that is missing, or a folder
    // named as mtFile, gives a missing item.
    bool AddObject(TMediaType Kind, qint64 Length, bool Played, const QString& FileName, int CDID,
                   int Track, int Index = -1);
    // A fresh item with Item's identity, length and played state.
    bool AddObjectFrom(TTAVObject* Item, int Index = -1);
    // A fresh item made from one play-list line (catalogue/Entry.h), as AddObjectFrom makes it;
    // False when the line names no kind, or as AddObject answers.
    bool AddLine(const QString& Line, int Index = -1);
    // Adds an existing object under the duplicate policy; its new index, or -1.
    int Add(TTAVObject* Item);
    // Inserts an existing object; no duplicate test, no limit.
    void Insert(int Index, TTAVObject* Item);
    int IndexOf(const TTAVObject* Item, int ExcludedItem = -1,
                TIndexOfStyle Style = isMemory) const;
    void Delete(int Index);
    void Clear();
    void Move(int CurIndex, int NewIndex);

    int ItemIndex() const { return FItemIndex; }
    int PrevItemIndex() const { return FPrevItemIndex; }
    TTAVObject* PlayingObject() const { return FPlayingObject; }
    void SetItemIndex(int Index);

    qint64 GetTotalLength();
    qint64 TotalLength() const { return FTotalLength; }
    bool TotalDirty() const { return FTotalDirty; }
    void SetTotalDirty(bool Value) { FTotalDirty = Value; }

    void SetSort(int Column, bool Ascending);
    void Sort();
    int SortColumn() const { return FSortColumn; }
    void SetSortColumn(int Column) { FSortColumn = Column; }
    // Replaces the shuffle's source of chance; an empty one restores the system's.
    void SetRandomSource(TRandomSource Source) { FRandom = std::move(Source); }

    void BeginUpdate() { FUpdating = true; }
    void EndUpdate();
    bool Updating() const { return FUpdating; }

    // Observers are told of every row change until they are removed or the list is destroyed;
    // adding one twice has no effect.
    void AddObserver(ItemListObserver* Observer);
    void RemoveObserver(ItemListObserver* Observer);

    bool CanCreateObjects() const { return FCanCreateObjects; }
    bool AllowDuplicates() const { return FAllowDuplicates; }
    bool MoveDuplicateToEnd() const { return FMoveDuplicateToEnd; }
    bool TracksPlayingObject() const { return FTracksPlayingObject; }

    bool Modified = false;
    // The next SetItemIndex makes PrevItemIndex -1 instead of the old index.
    bool ResetPrevious = false;
    std::function<void(TTAVList* Sender, TTAVObject* Item)> OnDelete;
    std::function<void(TTAVList* Sender)> OnClear;
    TGetPlayedEvent OnGetPlayed;
    TSetPlayedEvent OnSetPlayed;

private:
    // Reports a reorder of the rows as a whole to the observers for as long as it lives.
    class LayoutChange {
    public:
        explicit LayoutChange(TTAVList& List);
        ~LayoutChange();
        LayoutChange(const LayoutChange&) = delete;
        LayoutChange& operator=(const LayoutChange&) = delete;

    private:
        TTAVList& FList;
    };

    // Calls Report for each observer still registered when its turn comes, so an observer may
    // remove itself or another one from inside a report.
    template <typename F> void Notify(F&& Report);
    void Changed();
    void ReportChange();
    void FillFileItem(TTAVObject* Item, bool Played);
    void FillCDItem(TTAVObject* Item);
    void Shuffle();
    void FollowPlayingObject();

    TTAVListOwner* FOwnerPL;
    QList<TTAVObject*> FItems;
    bool FCanCreateObjects;
    bool FAllowDuplicates;
    bool FMoveDuplicateToEnd;
    bool FTracksPlayingObject;
    bool FUpdating = false;
    qint64 FTotalLength = 0;
    bool FTotalDirty = false;
    int FItemIndex = -1;
    int FPrevItemIndex = -1;
    TTAVObject* FPlayingObject = nullptr;
    int FSortColumn = 0;
    TRandomSource FRandom;
    std::vector<ItemListObserver*> FObservers;
};
