#pragma once
// The play-list engine: the one control behind every play list and every browser of the program.
//
// A TPlayList shows either catalogue items (a folder, a play list, the CD) or the entries of a
// virtual location (My Computer, the favourites, the discs of the CD database...), loads and
// saves play lists, marks played items and chooses what plays next. It never calls its host:
// what it tells goes out as Qt signals and what it asks through events with out-parameters
// (BoundEvent), each with the list as the sender. A host connects its handlers with itself as
// the context (BoundEvent::Set for the questions), so a list that outlives its host never calls
// into it.
//
// The class is large, so its code is split by concern, each part in a file of the widget's own
// (PlayListWidget<Concern>.cpp; the document's files are PlayListDocument<Concern>.cpp and those
// of the widget-free helpers, PlayListEdits, PlayListFavorites, PlayListCells, ...): PlayList.cpp
// holds creation, status, update brackets, borrowing, events, input and what the model asks of
// the view (its style, columns and looks); PlayListWidgetDisplay.cpp reading every tag, failed
// cells and the rows' marks; PlayListWidgetContents.cpp what the view counts and where:
// locations, folders, the CD, opening entries, the folder monitor; PlayListWidgetLoadSave.cpp
// play-list files and the save question; PlayListWidgetFavorites.cpp the favourites, the recent
// play lists and the remembered focus; PlayListWidgetOrder.cpp the user's activation of rows;
// PlayListWidgetLength.cpp lengths and the position in the whole list; PlayListWidgetLog.cpp
// the logs as the user meets them. The items, the played marks and the play order belong to the
// list's document (PlayListDocument), which needs no window, and so does what the rows show
// (PlayListCells), reading play-list files and folders into it (PlayListLoader) and watching the
// shown folder (FolderMonitor); the list is the view and controller over it and keeps the routine
// names its callers use.
//
// Editing: PlayListWidgetEdits.cpp sorts, adds, moves, removes and drags items (the widget-free
// part is PlayListEdits); PlayListWidgetFileOps.cpp holds the clipboard, renaming, new folders
// and the file operations on the selected items.
//
// Display. The view never holds texts: its model (PlayListModel) reads each cell from the
// document (PlayListCells) when it is painted, and follows the document's row signals, so focus
// and selection stay on their items when rows come and go. Changes made inside the item list's
// own update bracket (TTAVList::BeginUpdate) come in bulk and are not followed; the view's item
// count is set as a whole afterwards by UpdateItems (the locations of a virtual location, else
// the items). A change of count inserts or removes rows at the end and repaints the rest, never
// resets the model. While FetchSuspended is set the rows show nothing, and the view is repainted
// when it is cleared again.
//
// Long operations. A status report (SetStatus, ShowStatus) tells the host and returns; no
// operation runs the event loop of its own. Work that takes long (reading a play-list file or a
// folder, searching the folders an add names) runs on a worker, and its result lands in one step
// on the GUI thread; the rest runs to its end before anything else of the program does. While
// any list's status is not 0 (AnyListBusy), commands that change which items a list holds or
// shows refuse.
//
// Borrowing. A list can show another list's contents (SetExtPL): from then on List, PlayedList,
// BeforeList and LocationList are those of the source, followed through any chain of borrowings,
// and its views show the source's model (with a selection of their own), so both lists' views
// show the same rows at every moment. Whom the list borrows from is its document's source
// (PlayListDocument::Source), which ExtPL asks. When the source goes, the list shows its own
// contents and its own model again.

#include "base/BoundEvent.h"
#include "base/EditImgC.h"
#include "base/TransCon.h"
#include "base/UserHost.h"
#include "catalogue/views/ColumnPlayList.h"
#include "catalogue/FolderReader.h"
#include "catalogue/Folders.h"
#include "catalogue/PlayListDocument.h"
#include "catalogue/PlayListEdits.h"
#include "catalogue/PlayListFavorites.h"
#include "catalogue/TAVList.h"
#include "catalogue/TAVTextFile.h"
#include "platform/app/Classes.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <bitset>
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class FolderMonitor;
class PlayListActions;
class PlayListAdder;
class PlayListLoader;
class PlayListSaver;
class PlayListModel;
class QMimeData;
class TImageList;
class TPlayList;

// The host's whole-list counters of a list, as bits; the list only keeps them.
enum TWholeListCounter : unsigned {
    wcLength = 1,
    wcPosition = 2,
    wcRemaining = 4,
    wcPercent = 8,
};
using TWholeListCounters = unsigned;

using TStatusChangeEvent = std::function<void(QObject* Sender, TStatus Status, const QString& Info,
                                              int Progress, bool ShowMsg)>;
using TTAVObjectEvent = std::function<void(QObject* Sender, TTAVObject* TAVObject)>;
using TAudioChangeEvent = std::function<void(QObject* Sender, TAudioAction Action)>;
// Called once with the length in milliseconds, or -1 when it cannot be measured.
using TLengthAnswer = std::function<void(TLength Length)>;
// The handler answers through Answer, at once or later on the GUI thread; the list goes on with
// its events meanwhile.
using TGetLengthEvent = std::function<void(QObject* Sender, TMediaType MediaType,
                                           const QString& FileName, int CDID, int Track,
                                           TLengthAnswer Answer)>;
using TResumePlaybackAndLockFileEvent =
    std::function<void(QObject* Sender, const QString& NewFileName)>;

// A status report with its arguments named, so that a caller cannot swap the progress and the
// flag: SetStatus({.Status = stSorting, .Info = QString(), .Progress = -1, .ShowMsg = true}).
struct StatusReport {
    TStatus Status = stReady;
    QString Info;
    // A percentage from Progress(), or -1 for none.
    int Progress = -1;
    // False asks the host not to show the status text.
    bool ShowMsg = true;
};

// What a list asks of the location combo box bound to it.
class LocationComboBinding {
public:
    // The combo box shows PlayList's location from now on.
    virtual void SetPlayList(TPlayList* PlayList) = 0;
    // Builds its entries anew.
    virtual void Rebuild() = 0;
    // Selects the entry of the list's current location.
    virtual void SyncWithPlayList() = 0;
    // The combo box itself; the list forgets the binding when it is destroyed.
    virtual QObject* BindingObject() = 0;

protected:
    ~LocationComboBinding() = default;
};

class TPlayList : public TColumnPlayList, public TTAVListOwner {
    Q_OBJECT
public:
    explicit TPlayList(QWidget* parent = nullptr);
    ~TPlayList() override;

    // --- Contents ---------------------------------------------------------------------------
    // The items shown: the source's when borrowing (through the whole chain), else its own.
    TTAVList* GetList() const;
    TTAVList* GetPlayedList() const;
    TTAVList* GetBeforeList() const;
    TLocationList* GetLocationList() const;
    TLocationKind GetLocation() const;
    // The locations shown in a virtual location, else the items of GetList().
    int GetCount() const;
    bool IsValidIndex(int I) const;

    // The path of the current location (a folder or a play-list file); setting it refreshes.
    const QString& FileName() const { return FDoc->FileName(); }
    void SetFileName(const QString& Path);
    // Wildcard patterns separated by ";" for folder views; setting it reads a folder again.
    const QString& Filter() const { return FFilter; }
    void SetFilter(const QString& Value);
    const QString& RegKey() const { return FRegKey; }
    // Also gives the key to the location list.
    void SetRegKey(const QString& Key);

    // The view's item count from what is shown; the list that is not shown is emptied, the cut
    // and drop marks are cleared and the view repainted. Nothing inside the update bracket.
    void UpdateItems();
    // Produces the contents of the current location; nothing inside the update bracket, and
    // before the window exists only a note that the first showing does it.
    void RefreshLocation(bool Force);
    // Backspace and the pane's Up button: the parent location or folder.
    void UpOneLevel();
    // Stores a measured length and repaints only that cell.
    void SetItemLength(int Index, TLength Length);

    // --- Locations: folders, the CD, play lists and opening entries -------------------------
    // Each of these refuses (does nothing, or answers False) while any list is busy. A switch of
    // location kind asks the save question of the kind being left unless the update bracket is
    // open; Cancel ends the whole switch through Abort() and the old location stays.

    // Switches the location kind: remembers the focused item of a play list being left, asks
    // the save question, and shows the new kind.
    void SetLocation(TLocationKind Kind);
    // Lists the folder FileName: its subfolders, then the files that match the patterns of the
    // filter (a file that two patterns match is listed twice), at most 5000 items, sorted by the
    // list's sort column; a missing folder leaves the list empty. Nothing inside the update
    // bracket. The folder is read on a worker while the list stands empty and reports "Reading
    // folder"; the items land in one insert once it is read, and Loaded follows. Esc (Cancel),
    // a new listing, another location and the list's destruction stop a read in progress.
    void ListFolder();
    // A folder is being read for the list (ListFolder).
    bool ReadingFolder() const;
    // Runs Then once the folder being read has landed in the list, at once when none is being
    // read; a read that is stopped drops it. For what needs the rows of a listing just started.
    void WhenListed(std::function<void()> Then);
    // Shows the tracks of the disc in the drive; "Please insert a CD first." without one.
    void OpenCD();
    // Asks the host for the disc in the drive: its identity in CDID, or "Please insert a CD
    // first." and False (CDID -1) when there is none. The box may run the event loop.
    bool DiscInDrive(int& CDID);
    // Lists the tracks of the disc CDID (of the disc in the drive when the CD text database does
    // not know CDID), measured once through the host. Nothing without a CD text database.
    void ListCD();
    // An empty, untitled play list; the save question is asked for the list it replaces unless
    // KeepLocation (the list already shows the untitled play-list location).
    void NewPlayList(bool KeepLocation);
    // Shows the folder Path when it exists, without the save question.
    void OpenFolder(const QString& Path);
    // Shows the folder of the file Path (without the save question) and selects the file once
    // the folder's items are there; then Then runs, unless the listing does not hold the file.
    // False and nothing changed when the file does not exist; when its folder is shown already,
    // whether the listing holds it.
    bool SelectFile(const QString& Path, std::function<void()> Then = {});
    // Opens location entry Index of a virtual location: its children, or the folder, disc or play
    // list it names.
    void OpenLocationEntry(int Index);
    // Opens item Index of a folder location when it is an existing folder.
    void OpenFolderItem(int Index);
    // Whether what Source drags may be dropped at (X, Y) of the shown view's viewport: rows of
    // this list over a row (reordering), items of a media location onto a play list (adding),
    // or files from a folder onto a folder (copying or moving).
    bool CanDrop(QObject* Source, int X, int Y) const;
    // The list's own file operation has shown its change of the shown folder itself: the folder
    // monitor takes the folder as it is now and does not read it again for that change.
    void FolderChangeShown();

    // --- Play-list files --------------------------------------------------------------------
    // Replaces the contents by the items of the play-list file (own format or M3U, by its
    // extension), without the save question; a missing or unreadable file shows an error box
    // and leaves an empty play list of that name. Nothing for an empty FileName. The list shows
    // a plain play list, or a favourite one when it stood at a favourite play list and the file
    // is one of its favourites. A file with more entries than a list holds (kMaxCreatedItems)
    // shows the first ones and a warning box that says so; the rest are kept for SaveToFile.
    // The file is read and parsed on a worker while the list shows the empty play list of that
    // name and reports "Opening" with the progress; its items land in one insert once it is read,
    // and Loaded follows. Esc (Cancel) and a new load stop a load in progress: the list stays
    // empty (Loaded follows Esc at once). Asked for, or read, while another list is busy, the
    // load waits with the list's loader and runs once none is; a later load of the same list
    // replaces a waiting one.
    void LoadFromFile(const QString& FileName);
    // A play-list file is being read for the list (LoadFromFile).
    bool ReadingFile() const;
    // A play-list file or a folder is being read for the list.
    bool Loading() const { return ReadingFile() || ReadingFolder(); }
    // Writes the items to FileName (M3U for ".m3u" and ".m3u8", else the own format) through a
    // temporary file, while the list shows a play list (or, during the save question, the play
    // list being left). A path that no line can hold (EConvertError) or a failed write
    // (EFCreateError) passes to the caller with nothing written and the list still modified; so
    // does an Exception while another list is busy. The entries of the loaded file that the list
    // could not show follow the items, so a save never cuts a long file.
    void SaveToFile(const QString& FileName);
    // The save question for the shown location: False means "cancel". Changes count as kept
    // only after a save that succeeded: a failed save, or a Save As the host's dialog did not
    // complete, answers False and keeps them. The host's DisplaySaveDialog runs its dialog to
    // the end (saving through SaveToFile) before it returns. EAbort when the list went while the
    // box or the dialog was open. The document side works it out (catalogue/PlayListSaver.h).
    bool QuerySave();
    // Writes NewName over OldName in the favourite folders, the favourite play lists and the
    // recent play lists under the list's RegKey.
    void RenameInRegistryLists(const QString& OldName, const QString& NewName);

    // --- Status -----------------------------------------------------------------------------
    int Status() const override { return FStatus; }
    TStatus PrevStatus() const { return FPrevStatus; }
    // Stores the status and tells the host (StatusChange); SetStatus is the same, under the name
    // the document and the host call.
    void SetStatus(int Status, const QString& Info, int Progress, bool ShowMsg) override;
    void SetStatus(const StatusReport& Report);
    void ShowStatus(const StatusReport& Report);
    // Esc: stops an add being searched (nothing of it lands), asks a search (status 1) to stop,
    // stops a length calculation (status 9), a play-list file being read, and a folder being
    // read (the list stays empty, to be read again on a refresh); work on the list's files that
    // runs beside it hears of it (CancelAsked).
    void Cancel();
    bool CancelRequested() const override { return FCancelRequested; }
    void ClearCancelRequest() override { FCancelRequested = false; }
    // Some list is inside a long operation: structure-changing commands refuse.
    static bool AnyListBusy();

    // --- Update bracket ---------------------------------------------------------------------
    // One flag, not nested. Location changes inside it skip the save question and the refresh.
    void BeginUpdate() { FUpdating = true; }
    void EndUpdate(bool Refresh);
    bool Updating() const { return FUpdating; }

    // --- Borrowing --------------------------------------------------------------------------
    // Shows Source's contents from now on; nullptr is ignored, and so is a Source that borrows
    // from this list. Refused while a list is busy.
    void SetExtPL(TPlayList* Source);
    // The list whose contents this one shows, or nullptr.
    TPlayList* ExtPL() const;
    // Takes Source's count, path, location, modes, columns, filter and playing flag, and with
    // WithSelection its selection and focus. Refused while a list is busy.
    void AssignFromExtPL(TPlayList* Source, bool WithSelection);

    // --- Location combo box -----------------------------------------------------------------
    // Binds the combo box and shows this list in it; nullptr is ignored.
    void SetComboBox(LocationComboBinding* Combo);
    LocationComboBinding* ComboBox() const;
    void RefreshComboBox();

    // --- Rows on demand (the document's PlayListCells works them out) -----------------------
    // The icon index of item Index (IconCache), cached in the item; -1 for none.
    int GetImageIndex(int Index) { return FDoc->Cells().ImageIndex(Index); }
    // Reads the ID3 tag of item I into it, once.
    void LoadTagInfo(int I) { FDoc->Cells().LoadTagInfo(I); }
    // LoadTagInfo for every item, under status 5; nothing in a virtual location.
    void LoadAllTags() override;

    // The row, or every row, is painted again with what the list holds now.
    void RepaintRow(int Index);
    void RepaintView();

    bool FetchSuspended() const { return FFetchSuspended; }
    // Clearing it repaints the view, whose rows showed nothing meanwhile.
    void SetFetchSuspended(bool Value);
    // Sets FetchSuspended for as long as it lives and restores it afterwards.
    class FetchSuspension {
    public:
        explicit FetchSuspension(TPlayList* List);
        ~FetchSuspension();
        FetchSuspension(const FetchSuspension&) = delete;
        FetchSuspension& operator=(const FetchSuspension&) = delete;

    private:
        QPointer<TPlayList> FList;
        bool FWas;
    };

    // The cut and drop-highlight marks of rows, kept by the view like the selection.
    bool ItemCut(int Index) const;
    void SetItemCut(int Index, bool Value);
    bool ItemDropHilited(int Index) const;
    void SetItemDropHilited(int Index, bool Value);
    void ClearItemMarks();

    // The model the views show: the list's own, or the source's while borrowing.
    PlayListModel* ListModel() const { return FModel; }

    // --- The host's side --------------------------------------------------------------------
    bool IsMediaLocation() const override;
    bool IsPlaying() const override { return FDoc->Playing(); }
    // The item's length when known; an unknown one is -1 and is measured through the host a
    // moment later, its row showing the answer when it lands.
    TLength GetLength(TTAVObject* Item, int Index) override;
    QStringList* DoGetCDDBData() override;
    // Tells the host that a run of length questions is over (GetLengthDone).
    void DoGetLengthDone();

    // Fire the events of the same names when assigned.
    void DoInfoChange() override;
    virtual void DoGetCDInfo(int& CDID, int& Tracks);
    virtual void DoStopPlaybackAndReleaseFileHandle();
    virtual void DoResumePlaybackAndLockFile(const QString& NewFileName);
    virtual void DoGetCDDBData(QStringList*& SL);
    virtual void DoGetLength(TMediaType MediaType, const QString& FileName, int CDID, int Track,
                             TLengthAnswer Answer);
    virtual void DoDisplaySaveDialog();
    virtual void DoNewCD();
    void DoChangeButtonStatus();
    void DoCDChange();

    // --- Favourites, recent play lists and remembered focus (PlayListFavoriteActions) --------
    // The numbered lists "Favorite Folders", "Favorite Play Lists" and "Recent Play Lists" and
    // the section "PLIndexes" live below RegKey; without a RegKey there are none.

    // Adds the shown folder or play list to its favourites, or removes it when it is one there.
    // Nothing when the path no longer exists. A play list also becomes a favourite play list
    // (or a plain one) in place, its items staying as they are.
    void ToggleFavorite();
    // Whether the shown folder or play list is in the favourites list Section; an empty Section
    // is chosen from the location (False outside folders and play lists).
    bool IsFavorite(const QString& Section = QString());
    // Puts Path first among the recent play lists, which keep four entries.
    void AddToRecent(const QString& Path);
    // Open entry N (from 0) of the recent play lists, the favourite play lists or the favourite
    // folders in this list. Raise EPlayListError for an entry the list does not have.
    void OpenRecentPlayList(int N);
    void OpenFavoritePlayList(int N);
    void OpenFavoriteFolder(int N);
    // Opens entry Skip + N of the locations Kind lists (lkRecentlyOpened, lkFavoritePlayLists,
    // lkFavoriteFolders), skipping the Skip entries that stand before the registry list.
    void ProcessLocationListContents(int Skip, TLocationKind Kind, int N);
    // Remembers the focused item (-1 for none) of the loaded play-list file, for when the file
    // is opened again.
    void WritePLIndex();
    // The remembered focused item of the play-list file FileName as an index of the items held
    // now: 0 when none was remembered or it is no longer an index of the list.
    int ReadPLIndex(const QString& FileName) const;

    // --- Play and error logs (PlayListWidgetLog.cpp) -----------------------------------------
    // A saved play list keeps a play log and an error log beside its file, each a text file that
    // only grows. LogPlay and LogError add the playing item to one of them; a log that cannot be
    // written is reported once (until it can be written again) and never stops the play.
    void LogPlay();
    void LogError();
    // The document writes them (PlayListDocument::WriteLog).
    void WriteLog(TTAVObject* Item, bool IsError) { FDoc->WriteLog(Item, IsError); }

    // --- Editing: sorting, adding, moving and removing items (PlayListWidgetEdits.cpp) ---------
    // Each command refuses (does nothing) while any list is busy, and an add while this list adds.
    // Long ones report their status as they go.

    // Sorts the items by Column (0..13; 14 shuffles). Every sort of any list flips the one
    // direction that all lists share before it sorts. Selection and focus stay at their indices.
    void SortByColumn(int Column);
    // Copies all items, or the selected ones, of Source into this play list before Index (-1 and
    // any index past the end append), in Source's order. A folder item adds the files of its tree
    // that match Source's filter, always at the end. Nothing outside a play-list location or from
    // an empty Source; EPlayListError when Source has no selected item and All is False. With a
    // folder among the items the add waits for the trees to be searched (Adding, then Added);
    // else the items land at once.
    void AddItemsFromPL(TPlayList* Source, bool All, int Index);
    // Adds each path in order (a folder: the matching files of its tree, at the end; a file: one
    // item); only in a play-list location. Paths that are neither, or relative, are passed over.
    // The paths are searched on a worker: the items land once they are (Adding, then Added).
    void AddFiles(const QStringList& Files, int Index);
    void AddPath(const QString& Path, int Index, bool Update);
    // Adds the files of Folder's tree that match Filter ("*.mp3;*.wav;") until the list is full.
    void AddFolder(const QString& Folder, const QString& Filter, int Index);
    // Files := the files of the tree below the folder part of Path that match the masks after its
    // last "/" ("/music/*.mp3;*.wav"), grouped by mask, each folder's own files before those of its
    // subfolders. Hidden files count; links to folders are not followed; the search stops at
    // kMaxCreatedItems files and when Esc cancels it (status 1).
    void FindFiles(const QString& Path, QStringList* Files);
    // Moves every selected item one place; the focus ends on the last item moved. Nothing while a
    // name is being edited, in a virtual location, or when the selection touches the end.
    void MoveSelectionUp();
    void MoveSelectionDown();
    // Removes the selected items, or every item; only in a play list unless Force.
    void RemoveItems(bool All, bool Force);
    void RemoveAll();
    // Selects and focuses only item Index and removes it; False for an invalid index.
    bool RemoveItem(int Index);
    // Keeps the first of the items that are equal by file name, CD identity and track.
    void RemoveDuplicates();
    // Removes the file items whose files do not exist; CD tracks and folders stay.
    void RemoveMissingFiles();
    void SetRemoving(bool Value);

    // Dragging. A drag from a list carries what its document's drag carries
    // (PlayListDocument::DragData). The list's views hand every drag event to DragOver and
    // DragDrop; a host may call them itself with its own event's data and position (in the shown
    // view's viewport).
    // What a drag of the selected items carries; nullptr when nothing is selected.
    QMimeData* DragData() const { return FDoc->DragData(); }
    // The list Data was dragged from, when it is one of this process's lists that still exists.
    static TPlayList* DragSourceList(const QMimeData* Data);
    // The absolute local paths of a file drop ("text/uri-list"), in order.
    static QStringList DroppedFiles(const QMimeData* Data);
    // Whether Data may be dropped at (X, Y): items of a list as CanDrop says, files only onto a
    // play list.
    bool CanDropData(const QMimeData* Data, int X, int Y) const;
    // The edge scrolling, then Accept := CanDropData; the row a drop would land on is marked.
    void DragOver(QObject* Source, const QMimeData* Data, QPoint Pos, TDragState State,
                  bool& Accept) override;
    // Drops Data at Pos: items onto a folder item move their files into it; within one list they
    // are rearranged before the item dropped on; into a play list they are copied before it (at
    // the end on empty space); between folder views their files move; files are added to a play
    // list at its end.
    void DragDrop(QObject* Source, const QMimeData* Data, QPoint Pos) override;

    // --- Editing: clipboard, renaming, new folders and file operations (PlayListFileOps) ------
    // The clipboard holds the selected items as play-list lines, one per item, each ending in
    // CR LF; a cut in a folder view starts with the line "%FileOp=Cut%". A paste into a folder
    // moves files only when kCutMimeType marks the text as this program's own cut, and only after
    // the user confirmed the list of files.
    static const QString kCutMimeType;
    void CopyToClipboard(bool Cut);
    // A cut removes the items from a play list at once; in a folder view it only marks them
    // until a paste moves their files.
    void CutToClipboard();
    // Inserts the lines at the focused item of a play list (appends without one), or copies (or
    // after a cut, moves) their files into the shown folder.
    void PasteFromClipboard();
    // Starts editing the name of item Index in place; the end of the edit renames it (Edit).
    void EditCaption(int Index);
    // Whether item Index's name can be edited in place.
    bool CanEdit(int Index) const { return FDoc->Cells().CanEdit(Index); }
    // The end of an in-place edit: renames the entry of a virtual location, a CD track, or the
    // file or folder of item Index (keeping a file's extension when NewName has no "."). A name
    // must be one path component. The playing file is released around the rename and resumed
    // on its new path (its old one when the rename failed).
    void Edit(int Index, const QString& NewName);
    // Makes the first free "New Folder" in the shown folder, adds it at the end and starts
    // editing its name.
    void NewFolder();
    // The first free name among "New Folder", "New Folder 2" .. "New Folder 100" (a full path);
    // EPlayListError when all are taken.
    QString GetNewFolderName();
    // Deletes the selected entries of a virtual location, refuses in a CD, else deletes the
    // selected files (to the trash with AllowUndo). In a play list the files to delete are
    // named in a confirmation first.
    void DeleteSelected(bool AllowUndo);
    // FileOp 0 deletes, 1 moves, 2 copies the files and folders of the selected items, in list
    // order (CD tracks are left out), into the folder Dest, through the desktop's file operations
    // with their confirmations and progress. A playing file that moves is let go first
    // (StopPlaybackAndReleaseFileHandle) and taken again afterwards (ResumePlaybackAndLockFile)
    // from its new place, or from the old one when the move did not complete, also when the
    // operation raised. After a delete or move that succeeded the selected items leave the list;
    // when the playing file moved into the folder Target shows, Target reads its folder again and
    // the playing mark follows the file there. True when everything asked was done;
    // EPlayListError in a virtual location and for an unknown FileOp.
    bool PerformFileOpOnSelection(int FileOp, const QString& Dest, TPlayList* Target,
                                  bool AllowUndo);
    void CopySelectionTo(const QString& Dest, TPlayList* Target);
    void MoveSelectionTo(const QString& Dest, TPlayList* Target);

    // --- Settings and state -----------------------------------------------------------------
    // The items, the play settings and the play order (PlayListDocument.h); the list is the
    // view and controller over it.
    PlayListDocument* Document() const { return FDoc.get(); }
    // Who sees the list's boxes, and its own locations' (nullptr: the program's boxes).
    void SetUserHost(TUserHost* Host);
    TUserHostLink UserHost() const { return FUser; }
    // The disc shown in a CD location.
    int CDID = -1;
    // The view's window exists; refreshes wait for it.
    bool WindowCreated = false;
    TWholeListCounters WholeListCounters = 0;
    // Bulk removals report the button status once, at their end.
    bool Removing = false;
    // A file operation of this list runs; the folder monitor keeps still.
    bool FileOpRunning = false;
    // The looks of the playing row and of played rows; an invalid colour is the view's text
    // colour.
    TFontStyles PlayingStyle = fsBold;
    QColor PlayingColor;
    TFontStyles PlayedStyle = fsItalic;
    QColor PlayedColor;

    // --- Questions to the host -------------------------------------------------------------
    // The host answers through the out-parameters, so each has one handler (see BoundEvent).
    // Also asked by the location list, with the location list as the sender.
    BoundEvent<TGetCDDBDataEvent> OnGetCDDBData;
    BoundEvent<TGetLengthEvent> OnGetLength;
    // Also asked by the location list, with the location list as the sender.
    BoundEvent<TGetCDInfoEvent> OnGetCDInfo;

    // --- Play order (the document's, PlayListDocument.h) ------------------------------------
    // The document names what plays through ItemToPlay; the host plays it and, when it ends,
    // calls PlayNext. The document's signals reach the host through the list's signals, with the
    // list as the sender.
    bool SelectItemToPlay(bool Previous, bool Play, bool Force, bool NoLoop) {
        return FDoc->SelectItemToPlay(Previous, Play, Force, NoLoop);
    }
    void PlayItem(int Index, bool AddPrevToPlayed) { FDoc->PlayItem(Index, AddPrevToPlayed); }
    bool PlayNext(bool UserRequest) { return FDoc->PlayNext(UserRequest); }
    void PlayPrevious() { FDoc->PlayPrevious(); }
    void ResetPlayback() { FDoc->ResetPlayback(); }
    void ClearPlayed() { FDoc->ClearPlayed(); }
    void SetItemPlayed(int Index, bool Played, bool Refresh) {
        FDoc->SetItemPlayed(Index, Played, Refresh);
    }
    bool CanPlay(int Which) { return FDoc->CanPlay(Which); }
    QString GetItemName(int Which) { return FDoc->GetItemName(Which); }
    void SetRandomSource(TRandomSource Source) { FDoc->SetRandomSource(std::move(Source)); }
    // Whether anyone plays the items the list names (a receiver of ItemToPlay, also through its
    // pane): without one an item does not start.
    bool StartsItems() const;

    // --- Length and position (PlayListWidgetLength.cpp) ---------------------------------------
    // Milliseconds of the whole list (0; the playing item counts even after it left the list),
    // of the items played before the current one (1: the played items in random play, the items
    // above it otherwise) and the rest (2), from the lengths known now; any other Which gives 0.
    // Unknown lengths start a measuring under status 9 (Esc stops it), and the totals are
    // counted again when its last answer lands.
    TLength GetListLength(int Which);
    // Runs Then once every length the totals need is known: at once when it is, else when the
    // measuring that this starts (or the one under way) has its last answer, or when Esc stops
    // it (what is not measured then counts as unknown). Never when the list goes first.
    void WhenLengthsKnown(std::function<void()> Then);
    // With wcPercent in WholeListCounters, plays the item at Percent (0..100) of the whole list
    // and gives Found the position inside it; otherwise Percent of the playing item's length.
    // -1 when nothing can play. Found runs once the lengths it needs are known (see
    // WhenLengthsKnown). Never loops: a seek that runs out of candidates stops at the last item
    // it can play.
    void FindNewPosition(int Percent, std::function<void(TLength Position)> Found);

    // The selection commands, with FetchSuspended set meanwhile.
    void SelectAll() override;
    void SelectNone() override;
    void InvertSelection() override;

signals:
    // What the list shows changed as a whole (a new count, another source); lists that borrow
    // from it take it over.
    void ShownContentsChanged();
    // The list is being destroyed; lists that borrow from it show their own contents again.
    void Destroying();
    // The list's contents have landed: the items of a play-list file (LoadFromFile), also when
    // the file could not be read, or Esc stopped it and the list stays empty; or a folder's
    // items (ListFolder), with what follows a listing done, not after a stopped read. Not for
    // a load that a new one replaced: that one ends with its own.
    void Loaded();
    // Esc asked the list to stop what it is doing: work on its files that runs beside it
    // (filling out tags) stops at its next file.
    void CancelAsked();

    // The host's notifications, each with the list as the sender (SaveCDDBData also with its
    // location list). A host connects them with itself as the context, so that a list that
    // outlives its host never calls into it.
    void StatusChange(QObject* Sender, TStatus Status, const QString& Info, int Progress,
                      bool ShowMsg);
    void SaveCDDBData(QObject* Sender);
    void ItemToPlay(QObject* Sender, TTAVObject* Item);
    void ChangeButtonStatus(QObject* Sender);
    void InfoChange(QObject* Sender);
    // The receiver runs its Save As dialog to the end (saving through SaveToFile) before it
    // returns: the save question waits for it.
    void DisplaySaveDialog(QObject* Sender);
    void AudioChange(QObject* Sender, TAudioAction Action);
    void GetLengthDone(QObject* Sender);
    void Interval(QObject* Sender);
    void IntervalDone(QObject* Sender);
    void NewCD(QObject* Sender);
    void CDChange(QObject* Sender);
    void StopPlaybackAndReleaseFileHandle(QObject* Sender);
    void ResumePlaybackAndLockFile(QObject* Sender, const QString& NewFileName);
    // The pause between items ended and no item follows: the host stops the list as it does
    // when PlayNext answers false.
    void NoNextItem(QObject* Sender);

protected:
    // The first showing: the view's window exists from now on, and a refresh that waited for it
    // runs.
    virtual void CreateWnd();
    void showEvent(QShowEvent* Event) override;

    void SelectionChanged(int Item, bool Selected) override;
    void Click() override;
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void KeyPress(QChar& Key) override;
    void KeyUp(int& Key, Qt::KeyboardModifiers Shift) override;
    void DragCanceled() override;
    // A drag from the views carries the list's own selection, also over a source's model.
    QMimeData* DragRowsData(const QModelIndexList&) const override { return DragData(); }
    // Play order: activating a row plays it or opens it; a click in the Played column toggles
    // the mark.
    void DblClick() override;
    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;
    // Editing: a click on a column header sorts by that column.
    void ColClick(int Column) override;

private:
    // Binds the document's signals to the view and the list's events.
    void ConnectDocument();
    // Shows the source's contents again (or its own when the source went).
    void FollowShownList();
    // The views show Model (the list's own, or the source's) from now on, with the document's
    // selection over it (emptied by the switch), and the list follows its rows; nullptr lets go
    // of the model.
    void ShowModel(PlayListModel* Model);
    // The list whose document is Doc.
    static TPlayList* ListOf(const PlayListDocument* Doc);
    void ExtPLChanged();
    void ExtPLDestroying();
    void FetchFailed(std::exception_ptr Error);
    bool IsVirtual() const { return IsVirtualLocation(GetLocation()); }

    // Locations and files.
    // Switches the kind without showing it: steps of SetLocation before the refresh.
    void SwitchLocation(TLocationKind Kind);
    // The view's count from what is shown, also inside the update bracket.
    void ShowCount();
    // The location list's question before its kind changes.
    void LocationChanging(TLocationKind OldKind, bool& Allow);
    // The save question for a list that shows kind Kind.
    bool QuerySaveFor(TLocationKind Kind);
    // Focuses, selects and shows row Index.
    void FocusRow(int Index);
    // The folder monitor watches the shown folder, or nothing when Off or no folder is shown.
    void WatchFolder(bool On);
    // Reads the folder again, keeping the selected files, the focused one and the scrolling.
    void RereadKeepingChoice();
    // Stops the load in progress and reports Ready.
    void DropLoad(bool ShowMsg);
    // Stops the folder being read, with what waits for it; Ready is reported when ReportReady.
    void StopFolderRead(bool ReportReady);

    // Declared first, so that it goes last: everything else of the list may use its items.
    std::unique_ptr<PlayListDocument> FDoc;
    TUserHostLink FUser;
    // What the document asks of the view.
    class DocumentHost;
    std::unique_ptr<DocumentHost> FDocHost;
    // What the model asks of the view.
    class ModelView;
    std::unique_ptr<ModelView> FModelView;
    // Reads play-list files and folders into the document, and what it asks of the view
    // (PlayListWidgetHosts.h).
    class LoaderHost;
    std::unique_ptr<PlayListLoader> FLoader;
    // Saves the document and asks the save question, and what it asks of the view
    // (PlayListWidgetHosts.h).
    class SaverHost;
    std::unique_ptr<PlayListSaver> FSaver;
    // The document-side actions (favourites, file operations, the clipboard) with what they ask
    // of the view (PlayListWidgetHosts.h).
    class ActionHost;
    std::unique_ptr<PlayListActions> FActions;
    std::unique_ptr<TImageList> FSmallImages;
    std::unique_ptr<TImageList> FLargeImages;
    // Reads the shown folder again when it changed; a child of the list.
    FolderMonitor* FFolderMonitor = nullptr;
    class MonitorHost;
    // The list's own model, and the one the views show.
    PlayListModel* FOwnModel = nullptr;
    PlayListModel* FModel = nullptr;
    // The links to the shown model and its selection, cut when another is shown.
    std::vector<QMetaObject::Connection> FShownModelLinks;

    QString FFilter = QStringLiteral("*.*;");
    QString FRegKey;
    bool FUpdating = false;
    TStatus FPrevStatus = stReady;
    TStatus FStatus = stReady;
    LocationComboBinding* FCombo = nullptr;
    QPointer<QObject> FComboObject;
    bool FFetchSuspended = false;
    bool FCancelRequested = false;
    // A fetch failed and its error box is waiting: the view is answered nothing until then.
    bool FFetchFailing = false;
    // A refresh came before the window existed: the first showing runs it, forced when any of
    // them was.
    std::optional<bool> FRefreshWaiting;

    // --- Length and position ----------------------------------------------------------------
    // Lengths are measured one item at a time through the host, which answers later; the list
    // finds the item again when the answer lands. Items whose Length cell was drawn while their
    // length was unknown join a moment later, outside the painting and while the list is not
    // busy; a total joins its unknown items and shows the progress under status 9. The state of
    // it all (PlayListWidgetHosts.h).
    class ShownLengths;
    std::unique_ptr<ShownLengths> FLengths;

    // --- Editing ----------------------------------------------------------------------------
    // Drops items of Source at row Target (-1: empty space).
    void DropItems(TPlayList* Source, int Target);
    // Deletes the items at Rows (in ascending order), reporting the button status once.
    void DeleteRows(const std::vector<int>& Rows);
    // Moves every selected item Step (1 or -1) places, unless one is at the end it moves to.
    void MoveSelection(int Step);
    // Moves the selected items of this list before row Target, keeping their order.
    void RearrangeItems(int Target);
    void RenameTrack(int Index, const QString& NewName);
    // The row whose drop mark shows where a drop would land; -1 for none.
    int FDropRow = -1;

    // --- Adding on a worker -------------------------------------------------------------------
    // The paths an add names (AddFiles, and folders among AddItemsFromPL's items) are searched on
    // a worker while the list goes on as it is; what they name lands in one insert once they are
    // searched. Esc (Cancel), clearing the list (a load, New, another location) and the list's
    // destruction stop an add in progress with nothing added.
public:
    // An add is waiting for its paths to be searched.
    bool Adding() const;
signals:
    // An add ended: its items landed, or it was stopped with nothing added.
    void Added();

private:
    // Searches Plan's paths for the list and reports Report (when given), or lands it at once
    // when it names no path.
    void StartAdd(AddPlan Plan, TPlayList* Source, const std::optional<StatusReport>& Report);
    // Stops the add in progress with nothing added and reports Ready.
    void StopAdd();
    class AdderHost;
    std::unique_ptr<PlayListAdder> FAdder;
};

// The combo box and the pane over a list come with the list, so that their users need only this
// header.
#include "catalogue/views/CompoundPL.h"
#include "catalogue/views/PLComboBox.h"
