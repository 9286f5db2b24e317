#pragma once
// A play list's document: the items it holds, the places a virtual location lists, the played
// marks, the items before the playing one, the user's selection and focus over its rows
// (Selection, which the views over it share), and the play order over them. It needs no window:
// whatever else it needs of the view over it (whether anyone plays, opening a play-list file) it
// asks through PlayListDocumentHost, and what the view must show again it reports through its
// signals (a range of rows, every row, the row to scroll to). With no host it starts every item
// it chooses; while no model numbers its rows for the selection (no view shows it), nothing is
// selected and no row has the focus.
//
// Rows. The document follows the item list it shows (ObserveShownList) and reports each insert,
// removal and move of its rows, and each sort or shuffle as a layout change, with the rows
// numbered as a model over it numbers them; changes made inside the list's own update bracket
// come in bulk and are reported once, when the bracket ends, as a change of every row; so is a
// change to another list or location shown. The rows of a virtual location are its entries, whose
// changes come that way only. What the rows show is worked out by Cells.
//
// Borrowing. A document can show another document's contents (SetSource): from then on List,
// PlayedList, BeforeList and LocationList are those of the source, followed through any chain
// of borrowings, and so is the playing flag: whichever document starts one of those items, the
// items play. The play settings stay its own. When the source goes, the document shows its own
// contents again.
//
// Play order. The document names what plays through ItemToPlay; the host plays it and, when it
// ends, calls PlayNext. Candidates for the next item are the files and CD tracks that are not
// missing, within the selection when two or more rows are selected; in random play also not
// played and not the playing item. What the automatic advance would play next is known ahead
// (UpcomingItems; random choices are drawn ahead and then taken), so that a host whose player goes
// on without a gap tells it beforehand and reports the advance afterwards (Advanced);
// UpcomingChanged says when that answer may have changed.

#include "catalogue/Folders.h"
#include "catalogue/PlayListCells.h"
#include "catalogue/PlayListSelection.h"
#include "catalogue/TAVList.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

class QMimeData;
class QTimer;

// The play log (".tvl") or, with ErrorLog, the error log (".tve") of a play-list file: its path
// with the extension replaced.
QString PlayListLogFileName(const QString& PlayListFile, bool ErrorLog);

enum TPlayMode : std::uint8_t {
    pmLoopPlayList, // wrap at the ends of the list
    pmRandomPlay,   // random order among the unplayed items
    pmAutoPlay,     // advance when an item ends
};
// A set of play modes; bit i is mode i.
using TPlayModes = std::bitset<3>;
TPlayModes PlayModes(std::initializer_list<TPlayMode> Members);

enum TLoopMode : std::uint8_t {
    lmStandard, // no repetition
    lmOnce,     // the current item once more, then back to lmStandard
    lmForever,  // the current item until the mode changes
};

using TAudioAction = std::uint8_t;
// Play the current item again from the start.
constexpr TAudioAction aaPlayAgain = 3;

// Milliseconds; -1 unknown.
using TLength = qint64;

// What a list is doing; the host turns each into a status-bar text.
using TStatus = std::uint8_t;
enum : TStatus {
    stReady = 0,
    stSearching = 1, // searching folders; Info names the folder; Esc cancels
    stReadingFolder = 2,
    stAdding = 3,
    stRemoving = 4,
    stSorting = 5, // also reading every tag before a sort by a tag column
    stSaving = 6,
    stOpening = 7,
    stRearranging = 8,
    stCalculatingLength = 9, // Esc cancels
    stFixingTags = 10,
};

// What the document asks of the view over it.
class PlayListDocumentHost {
public:
    // Whether anyone plays what the document names: without a player an item does not start.
    virtual bool StartsItems() const = 0;
    // A play-list file among the items replaces the contents: the save question of what is
    // shown, then the file is loaded. The document may be destroyed inside.
    virtual void OpenPlayListItem(const QString& FileName) = 0;

protected:
    ~PlayListDocumentHost() = default;
};

// Tells when the last busy document turns ready: what waited for every list to be idle (a load
// asked while one was busy) may run.
class PlayListBusyWatch : public QObject {
    Q_OBJECT
signals:
    void NoneBusy();
};

class PlayListDocument : public QObject {
    Q_OBJECT
public:
    // Owner answers the item lists' questions (status, lengths, the CD text database); it may be
    // nullptr for a document whose items need none of them.
    explicit PlayListDocument(TTAVListOwner* Owner, QObject* Parent = nullptr);
    ~PlayListDocument() override;

    void SetHost(PlayListDocumentHost* Host) { FHost = Host; }
    TTAVListOwner* Owner() const { return FOwner; }

    // --- Contents ---------------------------------------------------------------------------
    // The items shown: the source's when borrowing (through the whole chain), else its own.
    TTAVList* List() const;
    TTAVList* PlayedList() const;
    TTAVList* BeforeList() const;
    TLocationList* LocationList() const;
    TLocationKind Location() const { return LocationList()->Location(); }
    bool IsVirtual() const { return IsVirtualLocation(Location()); }
    bool IsValidIndex(int I) const { return I >= 0 && I < List()->Count(); }
    // The document's own lists, whatever it shows.
    TTAVList* OwnList() const { return FList.get(); }
    TLocationList* OwnLocationList() const { return FLocationList.get(); }

    // Shows Source's contents from now on (nullptr: its own again). The caller refuses a chain
    // that would come back to this document.
    void SetSource(PlayListDocument* Source) {
        FSource = Source;
        UpcomingMayChange();
    }
    PlayListDocument* Source() const { return FSource.data(); }

    // Nothing is chosen or started from here on; a running pause is dropped without a word.
    void Shutdown();

    // --- Rows (PlayListDocumentRows.cpp) ------------------------------------------------------
    // What the rows show.
    PlayListCells& Cells() { return *FCells; }
    const PlayListCells& Cells() const { return *FCells; }
    // Reports the row changes of the list shown now (List()) from here on, and that every row
    // may show something else (BulkChangeEnded); called whenever what the document shows may
    // have changed to another list, or a location was read again. While borrowing, the source
    // reports it too: a model over it counts the rows again.
    void ObserveShownList();
    // Rows First..Last show something else now.
    void ChangeRows(int First, int Last) { emit RowsChanged(First, Last); }
    // How often the items were cleared as a whole (a load, a new list, another location): an
    // add that waits for its files lands only in the items it was started for.
    quint64 Clears() const { return FClears; }
    // A long operation works on this document's items (a view's status that is not ready):
    // commands that change which items any document holds refuse meanwhile.
    void SetBusy(bool Busy);
    static bool AnyBusy();
    // Says NoneBusy whenever the last busy document turns ready (from inside SetBusy, while the
    // operation that ended may still be on the stack).
    static PlayListBusyWatch& BusyWatch();

    // The user's selection and focus over the rows. The views over the document show it and
    // change it (TZRCustomListView::SetSelectionModel); the document reads it and selects the row
    // it chooses to play.
    PlayListSelection& Selection() const { return *FSelection; }
    // Entry i tells whether row i is selected, for the first Count rows.
    std::vector<bool> SelectedRows(int Count) const { return FSelection->Rows(Count); }

    // Dragging. A drag of the selected rows carries the document's identity in kItemsMimeType
    // (within this process) and the files of the selected items as "text/uri-list", so that file
    // managers take them too; nullptr when nothing is selected.
    static const QString kItemsMimeType;
    QMimeData* DragData();
    // The document Data was dragged from, when it still exists in this process.
    static PlayListDocument* DragSource(const QMimeData* Data);

    // --- The location's file and play-list files -------------------------------------------
    // The path of the current location (a folder or a play-list file); empty for none.
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& Value);
    // The play-list file or folder whose contents the document holds; empty for none.
    const QString& LoadedFile() const { return FLoadedFile; }
    void SetLoadedFile(const QString& Value);

    // Adds the items that Lines name (own-format lines; a line that names nothing is passed
    // over) until the list holds kMaxCreatedItems; the entries past those are kept, and a save
    // while the document holds File's contents writes them after the items, so that no save
    // cuts a long file. Reports nothing: the lines were read and parsed beforehand, and adding
    // them is one step.
    void AddLines(const QStringList& Lines, const QString& File);
    // The entries of the loaded file that the document could not hold.
    int UnreadEntryCount() const { return static_cast<int>(FUnreadEntries.size()); }
    // The list was emptied as a whole (Remove All, New): what it held of its file goes with it.
    void ForgetUnreadEntries();
    // Items were removed: the kept entries of the file the document holds fill the room they
    // left, in the file's order, so that what a save writes is what the list can show first.
    void TakeUnreadEntries();
    // Lines := what a save writes, in the own format or M3U: a line for each item, then the kept
    // entries while the document holds their file's contents. Reports its progress under Status
    // to the owner. Raises EConvertError for a path no line can hold.
    void FileLines(bool M3U, TStatus Status, QStringList& Lines);
    // A save to File succeeded: File is the loaded file, the kept entries go with it when they
    // were the loaded file's (else they are forgotten: they are no part of what was saved), and
    // the items count as unmodified.
    void Saved(const QString& File);
    // The play-list file was renamed from OldName to NewName: the entries it holds past what the
    // document shows go with it.
    void FileRenamed(const QString& OldName, const QString& NewName) {
        if (FUnreadEntriesFile == OldName) FUnreadEntriesFile = NewName;
    }

    // --- Play and error logs (PlayListDocumentLog.cpp) -----------------------------------------
    // A saved play list keeps a play log and an error log beside its file, each a text file that
    // only grows.
    bool LogPlayOps() const { return FLogPlayOps; }
    void SetLogPlayOps(bool Value);
    bool LogErrors() const { return FLogErrors; }
    void SetLogErrors(bool Value);
    // The program's name and version, written into the log headers.
    const QString& AppName() const { return FAppName; }
    const QString& AppVer() const { return FAppVer; }
    void SetApp(const QString& Name, const QString& Ver);
    // Adds one entry for Item to the error log (IsError) or the play log, when that log is on,
    // the document shows a play list whose file exists, and Item is given. A new log starts with
    // its header. Raises EInOutError when the log cannot be written.
    void WriteLog(TTAVObject* Item, bool IsError);

    // --- Play settings (each change is signalled: PlaySettingsChanged) ---------------------
    TLoopMode LoopMode() const { return FLoopMode; }
    void SetLoopMode(TLoopMode Value);
    TPlayModes PlayMode() const { return FPlayMode; }
    void SetPlayMode(TPlayModes Value);
    void SetPlayModeMember(TPlayMode Mode, bool On);
    // Stop after the current item.
    bool BreakAfterThisItem() const { return FBreakAfterThisItem; }
    void SetBreakAfterThisItem(bool Value);
    // Pause between two automatically advanced items, in milliseconds; 0 none.
    int Interval() const { return FInterval; }
    void SetInterval(int Value);

    // --- Play state ---------------------------------------------------------------------------
    // The document keeps these itself as it plays; no setting changes them, so no change of them
    // is signalled as one.
    // A pause between two items runs (see PlayNext).
    bool InInterval() const { return FInInterval; }
    // An item of the items shown has been started and not reset; while borrowing, the source's
    // flag (through the whole chain).
    bool Playing() const { return FSource ? FSource->Playing() : FPlaying; }
    void SetPlaying(bool Value) {
        if (FSource)
            FSource->SetPlaying(Value);
        else
            FPlaying = Value;
    }
    // The names of the items a dry run chose.
    const QString& PrevName() const { return FPrevName; }
    const QString& NextName() const { return FNextName; }
    // The item about to play was chosen by the user: the host says so before it asks for the
    // item, and the document forgets it once the item has started.
    bool UserPlay() const { return FUserPlay; }
    void SetUserPlay(bool Value) { FUserPlay = Value; }
    // The index chosen by the last choice of the next item.
    int LastChosenIndex() const { return FLastChosenIndex; }

    // --- Play order -------------------------------------------------------------------------
    // Chooses the next item, or with Previous the one before. With Play it also plays it; with
    // neither Play nor Force it only names it (NextName or PrevName). NoLoop ignores
    // pmLoopPlayList for this call. False when nothing qualifies, and once shut down.
    bool SelectItemToPlay(bool Previous, bool Play, bool Force, bool NoLoop);
    // Starts item Index (item 0 for an invalid index): the host plays it through ItemToPlay and
    // the item left behind is marked played when AddPrevToPlayed. A play-list file (".tav",
    // ".m3u", ".m3u8") opens as the contents instead. Either ends a pause between items.
    void PlayItem(int Index, bool AddPrevToPlayed);
    // After an item ended (UserRequest false, from the host) or on the user's Next (true). The
    // loop modes repeat the item through AudioChange, for the automatic advance only. With an
    // Interval the automatic advance first pauses (InInterval, IntervalStarted ...
    // IntervalDone) without holding the caller: the answer is then true, and when nothing
    // follows once the pause is over, NoNextItem tells the host. A user's Next, PlayItem,
    // ResetPlayback and Shutdown end the pause, so that no item is skipped or started twice.
    // False: nothing follows and the host stops the list.
    bool PlayNext(bool UserRequest);
    // What follows the playing item when it ends, as far as it is known before that end: at most
    // Count items, each the one the automatic advance would start after the one before it (the
    // playing item again while the loop mode repeats it; in random play the choices drawn ahead,
    // which the advance then takes). The list stops at an item that could not be played on
    // without the host (a play-list file, a folder) and where the advance would not go on by
    // itself (a pause between items, a stop after this item, auto play off, the end of the list).
    // Empty while nothing of this document plays.
    std::vector<TTAVObject*> UpcomingItems(int Count);
    // The host's player went on to Item, one that UpcomingItems named: the document moves to it
    // as its automatic advance would have (the played marks, the focus, the items before it), but
    // asks nobody to play it. Item is the playing one again when the loop mode repeated it.
    void Advanced(TTAVObject* Item);
    void PlayPrevious();
    // Forgets the playing item, every played mark and the stop after this item; ends a pause.
    void ResetPlayback();
    void ClearPlayed();
    // Sets the played mark of item Index (never on a folder); the row is shown again when
    // Refresh.
    void SetItemPlayed(int Index, bool Played, bool Refresh);
    // Whether Play (0), Previous (1) or Next (2) would find an item, for the host's buttons.
    bool CanPlay(int Which);
    // The name of the item Play (0), Previous (1) or Next (2) would start; empty for none. In
    // random play the next one is "Randomly Selected Item".
    QString GetItemName(int Which);
    // Seeking to Target milliseconds into the whole list: plays the item that lies there and
    // answers the position inside it; -1 when nothing can play. SeekInList walks the items Next
    // could play, in order; SeekRandomPlay goes back through the played items or draws unplayed
    // ones as Next would, marking them skipped over.
    TLength SeekInList(TLength Target);
    TLength SeekRandomPlay(TLength Target);
    // Replaces the random choice's source of chance; an empty one restores the system's.
    void SetRandomSource(TRandomSource Source) { FRandom = std::move(Source); }

signals:
    // The host plays Item. The document may be destroyed inside.
    void ItemToPlay(TTAVObject* Item);
    // The host repeats the playing item (aaPlayAgain).
    void AudioChange(TAudioAction Action);
    // A pause between items began, ended, or ended with nothing to follow (the host stops the
    // list as it does when PlayNext answers false).
    void IntervalStarted();
    void IntervalDone();
    void NoNextItem();
    // Rows First..Last, or every row, show something else now (a played or playing mark).
    void RowsChanged(int First, int Last);
    void AllRowsChanged();
    // The rows of the shown list as they change one by one, in pairs: the "about to" report
    // numbers the rows as they are, the report after it as they now are.
    void RowsAboutToBeInserted(int First, int Last);
    void RowsInserted(int First, int Last);
    void RowsAboutToBeRemoved(int First, int Last);
    void RowsRemoved(int First, int Last);
    // Row From moves to place To.
    void RowAboutToBeMoved(int From, int To);
    void RowMoved(int From, int To);
    // A sort or shuffle reorders the rows as a whole; the number of rows stays.
    void LayoutAboutToBeChanged();
    void LayoutChanged();
    // The rows changed as a whole, unreported row by row: the shown list ended a change made in
    // bulk (inside its update bracket), or another list or location is shown (ObserveShownList).
    // Every model over the document counts its rows again.
    void BulkChangeEnded();
    // The view brings Row into sight: the playing item.
    void ShowRow(int Row);
    // An item left the document's own list.
    void ItemRemoved();
    // A play setting changed.
    void PlaySettingsChanged();
    // One of the other settings changed: the location's file, the loaded file, the logs or the
    // program's name and version.
    void SettingsChanged();
    // What UpcomingItems answers may have changed (the items, their order, the play settings,
    // the played marks, the selection). Sent once for a run of changes, from the event loop.
    void UpcomingChanged();

private:
    void ItemGetPlayed(TTAVObject* Sender, bool& Played) const;
    void ItemSetPlayed(TTAVObject* Sender, bool Played);
    void ListDeleted(TTAVObject* Item);
    void ListCleared();

    // Which of the shown items count as selected for the choice; empty when fewer than two rows
    // are selected, so that the selection restricts nothing.
    std::vector<bool> Restriction();
    int FocusedRow() const { return FSelection->Focused(); }
    // A file or CD track that is not missing, within Restriction when it is not empty.
    bool IsCandidate(int Index, const std::vector<bool>& Restriction) const;
    // The candidates in list order; in random play also neither played nor playing.
    std::vector<int> Candidates(bool Random);
    bool SelectSequential(bool Previous, bool Loop, int& TempPlayIndex);
    bool SelectRandom(bool Play, bool Force, bool Loop, int Start, int& TempPlayIndex);
    bool SelectHistory(bool Play, int& TempPlayIndex, bool& AddPrevToPlayed);
    quint32 Draw(quint32 Bound);
    void PauseElapsed();
    // The body of PlayItem for a valid index of a playable item; ItemToPlay only with Announce.
    void StartItem(int Index, bool AddPrevToPlayed, bool Announce);
    // The items to be drawn next in random play, each valid for the draw after the one before it
    // (FAhead[0] is the next random choice); draws more until there are Count.
    void DrawAhead(int Count);
    void UpcomingMayChange();
    // Ends a running pause between items: InInterval false, then IntervalDone.
    void EndPause();

    // Sets Field to Value and tells SettingsChanged when that changes it.
    template <typename T> void ChangeSetting(T& Field, const T& Value);

    TTAVListOwner* FOwner;
    QString FFileName;
    QString FLoadedFile;
    bool FLogPlayOps = false;
    bool FLogErrors = false;
    QString FAppName;
    QString FAppVer;
    bool FInInterval = false;
    bool FPlaying = false;
    QString FPrevName;
    QString FNextName;
    bool FUserPlay = false;
    int FLastChosenIndex = -1;
    std::unique_ptr<TTAVList> FList;
    std::unique_ptr<TTAVList> FPlayedList;
    std::unique_ptr<TTAVList> FBeforeList;
    std::unique_ptr<TLocationList> FLocationList;
    QPointer<PlayListDocument> FSource;
    PlayListDocumentHost* FHost = nullptr;
    // A child of the document.
    PlayListSelection* FSelection;
    TRandomSource FRandom;
    TLoopMode FLoopMode = lmStandard;
    TPlayModes FPlayMode = PlayModes({pmAutoPlay});
    bool FBreakAfterThisItem = false;
    int FInterval = 0;
    // The random choices drawn ahead (see DrawAhead).
    std::vector<TTAVObjectRef> FAhead;
    QTimer* FUpcomingTimer = nullptr;
    // Made at the first pause.
    QTimer* FPauseTimer = nullptr;
    bool FShutDown = false;
    // The entries (own-format lines) of the play-list file FUnreadEntriesFile past the most the
    // document holds.
    QStringList FUnreadEntries;
    QString FUnreadEntriesFile;
    std::unique_ptr<PlayListCells> FCells;
    // Turns the shown list's changes into the row signals.
    class RowReports;
    std::unique_ptr<RowReports> FRowReports;
    bool FBusy = false;
    quint64 FClears = 0;
    // Names the document in its drags (0 until its first drag).
    quint64 FDragSerial = 0;
};
