// Treating a list like a file manager's window: the clipboard, renaming in place, new folders,
// and deleting, copying and moving the files of the selected items: the files' part is
// PlayListFileOps'; here are the routine names its callers use and what it asks of the view.
#include "catalogue/views/PlayListWidgetHosts.h"

#include "base/SHHelp.h"
#include "base/ZRTools.h"
#include "catalogue/views/PlayListModel.h"
#include "platform/app/Dialogs.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QScopeGuard>
#include <memory>

const QString TPlayList::kCutMimeType = QString::fromLatin1(kPlayListCutMimeType);

// --- The clipboard ---------------------------------------------------------------------------

void TPlayList::CopyToClipboard(bool Cut) {
    // The guard clears the item marks on every way out, also when Copy returns nothing or throws,
    // and does it with fetching suspended.
    const auto clearMarks = qScopeGuard([this] {
        const FetchSuspension suspension(this);
        ClearItemMarks();
    });
    // QClipboard::setMimeData takes ownership, so the pointer is released to it; when Copy returns
    // null the clipboard keeps what it had.
    if (std::unique_ptr<QMimeData> data = FActions->Clipboard().Copy(Cut))
        QGuiApplication::clipboard()->setMimeData(data.release());
}

void TPlayList::CutToClipboard() {
    if (AnyListBusy()) return;
    const TLocationKind kind = GetLocation();
    // Copying can run code that destroys this widget; the pointer tells whether it is still there
    // before the list is touched again.
    const QPointer<TPlayList> self(this);
    // Only a folder location copies as a cut; a play list copies, then takes the items out of the
    // list with RemoveItems.
    CopyToClipboard(IsFolderLocation(kind));
    if (!self) return;
    if (IsPlayListLocation(kind)) {
        RemoveItems(false, false);
    } else if (IsFolderLocation(kind)) {
        // In a folder the files stay where they are until pasted; the selected rows are only
        // marked as cut.
        const FetchSuspension suspension(this);
        for (int i = 0; i < GetList()->Count(); ++i)
            if (ItemSelected(i)) SetItemCut(i, true);
    }
}

void TPlayList::PasteFromClipboard() {
    if (AnyListBusy()) return;
    // Paste reports whether anything changed; only then is the location read again.
    if (FActions->Clipboard().Paste(QGuiApplication::clipboard()->mimeData(), GetItemIndex()))
        RefreshLocation(true);
}

// --- Renaming --------------------------------------------------------------------------------

void TPlayList::EditCaption(int Index) {
    // The model can hold fewer rows than the list allows editing for, so the row is checked
    // against it before the editor opens in the name column.
    if (!CanEdit(Index) || Index >= ListModel()->rowCount()) return;
    QAbstractItemView* view = ActiveView();
    const QModelIndex index = ListModel()->index(Index, vcName);
    view->setCurrentIndex(index);
    view->scrollTo(index);
    view->edit(index);
}

void TPlayList::Edit(int Index, const QString& NewName) {
    if (AnyListBusy()) return;
    // A virtual list renames its entry before any index check; otherwise CD tracks go to the disc
    // data, files and folders to the disk, and any other kind is ignored.
    if (IsVirtual()) {
        FActions->FileOps().RenameEntry(Index, NewName);
        return;
    }
    if (!IsValidIndex(Index)) return;
    switch (GetList()->GetItem(Index)->Kind) {
    case mtCDTrack:
        RenameTrack(Index, NewName);
        break;
    case mtFile:
    case mtFolder:
        FActions->FileOps().RenameFile(Index, NewName);
        break;
    default:
        break;
    }
}

void TPlayList::RenameTrack(int Index, const QString& NewName) {
    const QPointer<TPlayList> self(this);
    const TTAVObjectRef item(GetList()->GetItem(Index));
    // Fetching the disc data may call out and destroy the widget; the item is held by reference so
    // it outlives that.
    QStringList* database = DoGetCDDBData();
    if (!self || !database) return;
    TTAVTextFile text(database);
    // Read before writing: when the disc had no entry, the write makes one and the location box is
    // rebuilt afterwards.
    const bool existed = text.CDExists(item->CDID);
    // Lets the text file ask for the disc's details when it has to create its entry.
    text.OnGetCDInfo = [this](QObject*, int& CDID, int& Tracks) { DoGetCDInfo(CDID, Tracks); };
    try {
        text.Write(item->CDID, QStringLiteral("Track%1").arg(item->Track), NewName, true);
    } catch (const Exception&) {
        // No disc in the drive to make the disc's entry from: the name stays as it was.
        return;
    }
    // Writing or emitting SaveCDDBData can destroy the widget; the run is aborted rather than
    // touching a dead list.
    if (!self) Abort();
    item->Name = NewName;
    emit SaveCDDBData(this);
    if (!self) Abort();
    if (!existed) RefreshComboBox();
    DoCDChange();
    // DoCDChange may also destroy the widget, so the repaint is guarded.
    if (self) RepaintView();
}

// --- New folders -----------------------------------------------------------------------------

QString TPlayList::GetNewFolderName() {
    return FActions->FileOps().NewFolderName();
}

void TPlayList::NewFolder() {
    // New folders are made only in a real folder location, and not while any list is busy.
    if (AnyListBusy() || IsVirtual() || !IsFolderLocation(GetLocation())) return;
    FActions->FileOps().NewFolder();
}

// --- File operations -------------------------------------------------------------------------

void TPlayList::DeleteSelected(bool AllowUndo) {
    if (AnyListBusy()) return;
    FActions->FileOps().DeleteSelected(AllowUndo);
}

bool TPlayList::PerformFileOpOnSelection(int FileOp, const QString& Dest, TPlayList* Target,
                                         bool AllowUndo) {
    const QPointer<TPlayList> self(this);
    const QPointer<TPlayList> target(Target);
    const PlayListFileOpResult result = FActions->FileOps().Run(FileOp, Dest, AllowUndo, false);
    // Done is false when the operation did not run; nothing else happens then.
    if (!result.Done) return false;
    const QString& newPath = result.PlayingMoved;
    // PlayingMoved holds a path only when there is one to follow; it must still exist and the
    // target must still be alive.
    if (!newPath.isEmpty() && target && QFileInfo::exists(newPath)) {
        // A folder view that shows the new place lists the file at once, not when its monitor
        // gets round to it.
        if (target != this && IsFolderLocation(target->GetLocation()) &&
            IncludeTrailingBackslash(target->FileName()) == IncludeTrailingBackslash(Dest))
            target->RefreshLocation(true);
        // The refresh can destroy either list.
        if (!self || !target) Abort();
        // The mark goes over once the target has the file's row, also when it reads its folder
        // first.
        target->WhenListed([self, target, newPath] {
            // The callback may run later, after either list has gone, so both pointers are checked
            // again.
            if (!self || !target) return;
            TTAVList* theirs = target->GetList();
            for (int i = 0; i < theirs->Count(); ++i) {
                const TTAVObject* item = theirs->GetItem(i);
                if (item->Kind == mtFile && item->FileName == newPath) {
                    // The index moves from this list to the target's row with that file, so only
                    // one list shows it.
                    self->GetList()->SetItemIndex(-1);
                    theirs->SetItemIndex(i);
                    break;
                }
            }
        });
    }
    return true;
}

void TPlayList::CopySelectionTo(const QString& Dest, TPlayList* Target) {
    // Copy and move both allow undo and ignore whether the operation ran.
    PerformFileOpOnSelection(PlayListFileOps::opCopy, Dest, Target, true);
}

void TPlayList::MoveSelectionTo(const QString& Dest, TPlayList* Target) {
    PerformFileOpOnSelection(PlayListFileOps::opMove, Dest, Target, true);
}

// --- What the file operations ask of the view ------------------------------------------------

TUserHost& TPlayList::ActionHost::User() {
    return *FList.FUser;
}

void TPlayList::ActionHost::ReleasePlayingFile() {
    FList.DoStopPlaybackAndReleaseFileHandle();
}

void TPlayList::ActionHost::ResumePlayingFile(const QString& Path) {
    FList.DoResumePlaybackAndLockFile(Path);
}

void TPlayList::ActionHost::SetFileOpRunning(bool Running) {
    // Set directly on the list, so the file operations' run is visible to its busy checks.
    FList.FileOpRunning = Running;
}

void TPlayList::ActionHost::FolderChangeShown() {
    FList.FolderChangeShown();
}

void TPlayList::ActionHost::RemoveRows(const std::vector<int>& Rows) {
    FList.DeleteRows(Rows);
}

void TPlayList::ActionHost::ItemsAdded() {
    FList.UpdateItems();
}

void TPlayList::ActionHost::StartNaming(int Row) {
    FList.EditCaption(Row);
}

void TPlayList::ActionHost::LocationEntriesChanged() {
    // The location is read again first, then the box is rebuilt to show the changed entries.
    FList.RefreshLocation(false);
    FList.RefreshComboBox();
}

void TPlayList::ActionHost::SelectNone() {
    FList.SelectNone();
}
