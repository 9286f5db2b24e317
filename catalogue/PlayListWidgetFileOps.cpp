// Treating a list like a file manager's window: the clipboard, renaming in place, new folders,
// and deleting, copying and moving the files of the selected items.
#include "catalogue/PlayList.h"

#include "base/SHHelp.h"
#include "base/ZRTools.h"
#include "catalogue/Entry.h"
#include "catalogue/PlayListClipboard.h"
#include "catalogue/PlayListModel.h"
#include "platform/app/Dialogs.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QScopeGuard>
#include <algorithm>
#include <vector>

// CopyToClipboard stores the cut text's UTF-8 bytes a second time under this format.
// PasteFromClipboard moves files only when these bytes equal the clipboard text, so the same text
// copied from elsewhere, or text changed after the cut, is pasted as a copy.
const QString TPlayList::kCutMimeType = QStringLiteral("application/x-tavelin-cut");

namespace {

const QString kCRLF = QStringLiteral("\r\n");
// A confirmation lists at most this many names and counts the rest.
constexpr int kListedNames = 10;

// The paths, one a line, for a confirmation box.
QString NameList(const QStringList& Paths) {
    // Example: 13 paths give the first 10, one per line, then "... and 3 more". Ten or fewer paths
    // are all listed and get no count line.
    QStringList lines = Paths.mid(0, kListedNames);
    if (Paths.size() > kListedNames)
        lines.append(QStringLiteral("... and %1 more").arg(Paths.size() - kListedNames));
    return lines.join(kCRLF);
}

// The question, a blank line, then the names. Any answer but mrYes counts as no.
bool Confirm(TUserHost& User, const QString& Question, const QStringList& Paths) {
    return User.Ask(Question + kCRLF + kCRLF + NameList(Paths), mtConfirmation, mbYes | mbNo) ==
           mrYes;
}

void InvalidClipboardData(TUserHost& User) {
    User.Ask(QStringLiteral("The information contained in the clipboard\r\ndoes not appear to "
                            "be valid data."),
             mtInformation, mbOK);
}

} // namespace

// --- The clipboard ---------------------------------------------------------------------------

void TPlayList::CopyToClipboard(bool Cut) {
    // The guard runs on every way out, including the early return for a virtual list and a throw,
    // so the item marks are always cleared. It takes its own FetchSuspension.
    const auto clearMarks = qScopeGuard([this] {
        const FetchSuspension suspension(this);
        ClearItemMarks();
    });
    if (IsVirtual()) return;
    const TTAVList* list = GetList();
    // One flag per row, in list order, read under a single FetchSuspension, so that
    // PlayListClipboardText gets a plain vector.
    std::vector<bool> selected(static_cast<size_t>(list->Count()));
    {
        const FetchSuspension suspension(this);
        for (int i = 0; i < list->Count(); ++i)
            selected[static_cast<size_t>(i)] = ItemSelected(i);
    }
    const QString text = PlayListClipboardText(*list, selected, Cut);
    // The clipboard takes ownership of the QMimeData given to setMimeData.
    auto* data = new QMimeData;
    data->setText(text);
    // Only our own cut may move files on a paste: text alone that says "cut" is copied.
    if (Cut) data->setData(kCutMimeType, text.toUtf8());
    QGuiApplication::clipboard()->setMimeData(data);
}

void TPlayList::CutToClipboard() {
    if (AnyListBusy()) return;
    const TLocationKind kind = GetLocation();
    const QPointer<TPlayList> self(this);
    // In a play list Cut is false: the text is a plain copy, and the items are removed from the
    // list instead, so pasting into a folder copies the files. In a folder the text is a cut and
    // the selected rows get cut marks; the files move only on a paste.
    CopyToClipboard(IsFolderLocation(kind));
    // If the list no longer exists after the copy, nothing more is done.
    if (!self) return;
    if (IsPlayListLocation(kind)) {
        RemoveItems(false, false);
    } else if (IsFolderLocation(kind)) {
        const FetchSuspension suspension(this);
        for (int i = 0; i < GetList()->Count(); ++i)
            if (ItemSelected(i)) SetItemCut(i, true);
    }
}

void TPlayList::PasteFromClipboard() {
    const TLocationKind kind = GetLocation();
    if (AnyListBusy() || !(IsPlayListLocation(kind) || IsFolderLocation(kind))) return;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return;
    const QString text = data->text();
    if (text.isEmpty()) return;
    const PlayListClipboardLines pasted = ParsePlayListClipboard(text);
    const QStringList& lines = pasted.Lines;
    const bool cut = pasted.Cut;

    if (IsPlayListLocation(kind)) {
        // The lines go in relative to the focused item. UpdateItems runs whatever
        // PastePlayListLines returned. The box follows for invalid data or for no lines at all.
        const bool valid = PastePlayListLines(*GetList(), lines, GetItemIndex());
        UpdateItems();
        if (!valid || lines.isEmpty()) InvalidClipboardData(*FUser);
        return;
    }

    // For a folder only the lines that PlayListClipboardPaths turns into paths count. If there are
    // none, the user is told the data is invalid.
    const QStringList paths = PlayListClipboardPaths(lines);
    if (paths.isEmpty()) {
        InvalidClipboardData(*FUser);
        return;
    }
    const QString dest = ExcludeTrailingBackslash(FDoc->FileName());
    // A move needs two things: ParsePlayListClipboard must read the text as a cut, and the private
    // format must carry exactly the same bytes. Only a move is confirmed; a copy starts at once.
    const bool move = cut && data->data(kCutMimeType) == text.toUtf8();
    if (move && !Confirm(*FUser, QStringLiteral("Move these items into \"%1\"?").arg(dest), paths))
        return;
    const QPointer<TPlayList> self(this);
    bool done = false;
    {
        // FileOpRunning covers the shell operation. The guard clears it on any exit, but only
        // while the list still exists. The refresh needs both success and a living list.
        FileOpRunning = true;
        const auto running = qScopeGuard([self] {
            if (self) self->FileOpRunning = false;
        });
        done = move ? ShellMoveFiles(paths, dest, true, false)
                    : ShellCopyFiles(paths, dest, true, false);
    }
    if (done && self) RefreshLocation(true);
}

// --- Renaming --------------------------------------------------------------------------------

void TPlayList::EditCaption(int Index) {
    // The index must be editable and below the model's item count. The name column's cell then
    // becomes current in the active view, is scrolled into view and opens its editor.
    if (!CanEdit(Index) || Index >= ListModel()->ItemCount()) return;
    QAbstractItemView* view = ActiveView();
    const QModelIndex index = ListModel()->index(Index, vcName);
    view->setCurrentIndex(index);
    view->scrollTo(index);
    view->edit(index);
}

void TPlayList::Edit(int Index, const QString& NewName) {
    if (AnyListBusy()) return;
    // For a virtual list the row is an entry of the location list. Rename works there, and the
    // list and the location box are rebuilt afterwards unless the list is gone.
    if (IsVirtual()) {
        TLocationList* locations = GetLocationList();
        if (Index < 0 || Index >= locations->Count()) return;
        const QPointer<TPlayList> self(this);
        QString newPath;
        locations->Rename(Index, NewName, newPath);
        if (!self) return;
        RefreshLocation(false);
        RefreshComboBox();
        return;
    }
    if (!IsValidIndex(Index)) return;
    // CD tracks are renamed in the disc database and files and folders on disk. Any other kind of
    // item is left as it is.
    switch (GetList()->GetItem(Index)->Kind) {
    case mtCDTrack:
        RenameTrack(Index, NewName);
        break;
    case mtFile:
    case mtFolder:
        RenameFile(Index, NewName);
        break;
    default:
        break;
    }
}

void TPlayList::RenameTrack(int Index, const QString& NewName) {
    const QPointer<TPlayList> self(this);
    const TTAVObjectRef item(GetList()->GetItem(Index));
    // The database comes from a handler, so the list is checked again afterwards. Without a
    // database nothing changes.
    QStringList* database = DoGetCDDBData();
    if (!self || !database) return;
    TTAVTextFile text(database);
    // This is read before the write. The location box is refreshed at the end only when the disc
    // had no entry before.
    const bool existed = text.CDExists(item->CDID);
    // The text file asks for the disc's id and track count through this handler, and the lambda
    // passes the request on to DoGetCDInfo.
    text.OnGetCDInfo = [this](QObject*, int& CDID, int& Tracks) { DoGetCDInfo(CDID, Tracks); };
    try {
        // Example: track 3 of the item's disc is written under the key "Track3" for its CDID.
        text.Write(item->CDID, QStringLiteral("Track%1").arg(item->Track), NewName, true);
    } catch (const Exception&) {
        // No disc in the drive to make the disc's entry from: the name stays as it was.
        return;
    }
    // The list may be gone after the write, and again after the SaveCDDBData signal. Abort then
    // ends the rename without touching it.
    if (!self) Abort();
    item->Name = NewName;
    emit SaveCDDBData(this);
    if (!self) Abort();
    if (!existed) RefreshComboBox();
    DoCDChange();
    if (self) RepaintView();
}

void TPlayList::RenameFile(int Index, const QString& NewName) {
    const TTAVObjectRef item(GetList()->GetItem(Index));
    const QString oldPath = item->FileName;
    const QFileInfo info(oldPath);
    // A folder item must still be a folder, and a file item an existing non-folder. Anything else
    // gets the warning and no rename.
    const bool exists = item->Kind == mtFolder ? info.isDir() : info.exists() && !info.isDir();
    if (!exists) {
        FUser->Ask(QStringLiteral("The file or folder you tried to rename does not exist."),
                   mtWarning, mbOK);
        return;
    }
    if (IsBadNameComponent(NewName)) {
        FUser->Ask(QStringLiteral("\"%1\" cannot be the name of a file or folder. A name must not "
                                  "be empty, contain \"/\", or be \".\" or \"..\".")
                       .arg(NewName),
                   mtWarning, mbOK);
        return;
    }
    // Typing a new base name keeps the file's type; a name with a dot is taken as typed.
    QString name = NewName;
    // Typing "tune" for a file gets the old path's extension from ExtractFileExt appended.
    // "tune.ogg" is kept exactly as typed. A folder never gets an extension.
    if (item->Kind == mtFile && !name.contains(u'.')) name += ExtractFileExt(oldPath);
    // The new path stays in the old parent folder; only the last component changes.
    const QString newPath = ParentFolder(oldPath) + name;

    const TTAVObject* playingObject = GetList()->PlayingObject();
    const bool playing = playingObject && playingObject->FileName == oldPath;
    // The playing file's handle is released before the rename. The guard below resumes playback on
    // every exit with item->FileName, which is the new path after a successful rename and still
    // the old path if the rename returned false.
    if (playing) DoStopPlaybackAndReleaseFileHandle();
    const QPointer<TPlayList> self(this);
    FileOpRunning = true;
    const auto done = qScopeGuard([self, item, playing] {
        if (!self) return;
        self->FileOpRunning = false;
        if (playing) self->DoResumePlaybackAndLockFile(item->FileName);
    });
    // A false result from the shell, or a list destroyed meanwhile, ends here with the item
    // unchanged.
    if (!ShellRenameFile(oldPath, newPath, true, false) || !self) return;
    item->FileName = newPath;
    // The name and type come from the shell for the new path. An empty shell name falls back to
    // the path's last folder name.
    GetShellNames(newPath, item->Name, item->TypeName);
    if (item->Name.isEmpty()) item->Name = LastFolderName(newPath);
    item->ImageIndex = -1;
    FolderChangeShown();
    // The row is looked up again from the item, since rows may have changed during the operation.
    // An item that is no longer listed is not repainted.
    const int row = GetList()->IndexOf(item.get());
    if (row >= 0) RepaintRow(row);
}

// --- New folders -----------------------------------------------------------------------------

QString TPlayList::GetNewFolderName() {
    // The candidates are "New Folder", then "New Folder 2" through "New Folder 100", inside the
    // shown folder. The first that does not exist is used; if all 100 exist, EPlayListError is
    // thrown.
    const QString base = IncludeTrailingBackslash(FDoc->FileName());
    const QString name = base + QStringLiteral("New Folder");
    if (!QFileInfo::exists(name)) return name;
    for (int n = 2; n <= 100; ++n) {
        const QString numbered = name + QStringLiteral(" %1").arg(n);
        if (!QFileInfo::exists(numbered)) return numbered;
    }
    throw EPlayListError(QStringLiteral(
        "TPlayList.NewFolder -> GetNewFolderName: This routine has run out of name suggestions"));
}

void TPlayList::NewFolder() {
    // A new folder is made only in a real folder location while no list is busy.
    if (AnyListBusy() || IsVirtual() || !IsFolderLocation(GetLocation())) return;
    const QPointer<TPlayList> self(this);
    FileOpRunning = true;
    const auto done = qScopeGuard([self] {
        if (self) self->FileOpRunning = false;
    });
    const QString path = GetNewFolderName();
    // A folder that cannot be made shows when its name is edited: the rename finds nothing.
    QDir().mkdir(path);
    // Events are processed after mkdir, so Abort ends here if the list went meanwhile.
    ProcessMessagesSafe();
    if (!self) Abort();
    TTAVList* list = GetList();
    // If AddObject refuses the folder, nothing else happens. Otherwise the view is updated and the
    // last row's name opens for editing.
    if (!list->AddObject(mtFolder, -1, false, path, -1, -1)) return;
    UpdateItems();
    FolderChangeShown();
    EditCaption(list->Count() - 1);
}

// --- File operations -------------------------------------------------------------------------

QStringList TPlayList::SelectedFileNames(std::vector<TTAVObjectRef>* Items) const {
    // Only selected file and folder items that have a path are taken. Items, when given, receives
    // the same items in the same order as the names. A virtual list gives no names.
    QStringList names;
    if (IsVirtual()) return names;
    const TTAVList* list = GetList();
    for (int i = 0; i < list->Count(); ++i) {
        TTAVObject* item = list->GetItem(i);
        if ((item->Kind == mtFile || item->Kind == mtFolder) && ItemSelected(i) &&
            !item->FileName.isEmpty()) {
            names.append(item->FileName);
            if (Items) Items->emplace_back(item);
        }
    }
    return names;
}

void TPlayList::DeleteSelected(bool AllowUndo) {
    if (AnyListBusy()) return;
    const QPointer<TPlayList> self(this);
    const TLocationKind kind = GetLocation();
    if (IsVirtual()) {
        TLocationList* locations = GetLocationList();
        std::vector<int> rows;
        {
            // The virtual rows are collected first, under one FetchSuspension, before any entry is
            // deleted.
            const FetchSuspension suspension(this);
            for (int i = 0; i < locations->Count(); ++i)
                if (ItemSelected(i)) rows.push_back(i);
        }
        // The entries stay in the location list until it is filled again below.
        for (int row : rows) {
            // The list is checked before each deletion and again after the last.
            if (!self) Abort();
            if (row < locations->Count()) locations->DeleteVirtualItem(row);
        }
        if (!self) Abort();
        RefreshLocation(false);
        RefreshComboBox();
    } else if (kind == lkCD) {
        FUser->Tell(QStringLiteral("You cannot delete tracks from a CD."));
    } else if (IsPlayListLocation(kind)) {
        // Del in a play list deletes files on disk: the user sees which before anything goes.
        const QStringList names = SelectedFileNames();
        if (names.isEmpty()) return;
        const QString question =
            AllowUndo ? QStringLiteral("Are you sure you want to send these files to the Trash?")
                      : QStringLiteral("Are you sure you want to permanently delete these "
                                       "files?");
        if (!Confirm(*FUser, question, names) || !self) return;
        RunFileOp(0, QString(), nullptr, AllowUndo, true);
    } else if (!AllowUndo) {
        // A delete for good names what goes first, whichever way it was asked for.
        const QStringList names = SelectedFileNames();
        if (names.isEmpty()) return;
        if (!Confirm(*FUser,
                     QStringLiteral("Are you sure you want to permanently delete these files?"),
                     names) ||
            !self)
            return;
        RunFileOp(0, QString(), nullptr, false, true);
    } else {
        // A folder delete with undo leaves confirmation to the shell, since
        // PerformFileOpOnSelection passes NoConfirmation false.
        PerformFileOpOnSelection(0, QString(), nullptr, AllowUndo);
    }
    // The selection is also cleared after the CD message, but not after an empty name list or a
    // No.
    if (self) SelectNone();
}

bool TPlayList::PerformFileOpOnSelection(int FileOp, const QString& Dest, TPlayList* Target,
                                         bool AllowUndo) {
    // The operation codes are 0 delete, 1 move and 2 copy, as CopySelectionTo and MoveSelectionTo
    // pass them.
    return RunFileOp(FileOp, Dest, Target, AllowUndo, false);
}

void TPlayList::CopySelectionTo(const QString& Dest, TPlayList* Target) {
    PerformFileOpOnSelection(2, Dest, Target, true);
}

void TPlayList::MoveSelectionTo(const QString& Dest, TPlayList* Target) {
    PerformFileOpOnSelection(1, Dest, Target, true);
}

bool TPlayList::RunFileOp(int FileOp, const QString& Dest, TPlayList* Target, bool AllowUndo,
                          bool NoConfirmation) {
    // A virtual list and any code outside 0..2 throw. A busy list returns false without doing
    // anything.
    if (IsVirtual())
        throw EPlayListError(QStringLiteral("TPlayList.PerformFileOpOnSelection: Virtual items "
                                            "should not be passed to this routine"));
    if (FileOp < 0 || FileOp > 2)
        throw EPlayListError(QStringLiteral("TPlayList.PerformFileOpOnSelection -> "
                                            "PerformFileOp: This FileOp is not supported"));
    if (AnyListBusy()) return false;
    const QPointer<TPlayList> self(this);
    const QPointer<TPlayList> target(Target);
    FileOpRunning = true;
    const auto running = qScopeGuard([self] {
        if (self) self->FileOpRunning = false;
    });
    // The items themselves, not their rows: the operation pumps events, and a remote command may
    // change the rows meanwhile.
    std::vector<TTAVObjectRef> selected;
    const QStringList names = SelectedFileNames(&selected);
    const TTAVObjectRef playing(GetList()->PlayingObject());
    // This holds only when a move includes the playing plain file. Example: Dest "E:\Music" with
    // "D:\a\song.mp3" playing gives newPath "E:\Music\song.mp3". newPath is always computed but
    // used only when playingMoved.
    const bool playingMoved =
        FileOp == 1 && playing && playing->Kind == mtFile && names.contains(playing->FileName);
    const QString oldPath = playing ? playing->FileName : QString();
    const QString newPath = IncludeTrailingBackslash(Dest) + QFileInfo(oldPath).fileName();

    bool result = false;
    {
        if (playingMoved) DoStopPlaybackAndReleaseFileHandle();
        // The guard runs after the shell call whether it returns or throws. It reads result by
        // reference, so success resumes at newPath and a failure or throw at oldPath.
        const auto resume = qScopeGuard([self, playingMoved, &result, &newPath, &oldPath] {
            if (self && playingMoved) self->DoResumePlaybackAndLockFile(result ? newPath : oldPath);
        });
        if (!self) Abort();
        switch (FileOp) {
        case 0:
            result = ShellDeleteFiles(names, AllowUndo, NoConfirmation);
            break;
        case 1:
            result = ShellMoveFiles(names, Dest, true, NoConfirmation);
            break;
        default:
            result = ShellCopyFiles(names, Dest, true, NoConfirmation);
            break;
        }
    }
    if (!self) Abort();
    if (!result) return false;
    // A delete or move removes the rows of the handled items, found again from the items and
    // sorted ascending for DeleteRows; items no longer listed are skipped. A copy keeps its rows.
    if (FileOp != 2) {
        std::vector<int> rows;
        for (const TTAVObjectRef& item : selected)
            if (const int row = GetList()->IndexOf(item.get()); row >= 0) rows.push_back(row);
        std::sort(rows.begin(), rows.end());
        DeleteRows(rows);
        if (!self) Abort();
        FolderChangeShown();
    }
    // This needs the playing file to have moved, a target that still exists, and the file present
    // at its new place.
    if (playingMoved && target && QFileInfo::exists(newPath)) {
        // A folder view that shows the new place lists the file at once, not when its monitor
        // gets round to it.
        if (target != this && IsFolderLocation(target->GetLocation()) &&
            IncludeTrailingBackslash(target->FileName()) == IncludeTrailingBackslash(Dest))
            target->RefreshLocation(true);
        if (!self || !target) Abort();
        // The mark goes over once the target has the file's row, also when it reads its folder
        // first.
        target->WhenListed([self, target, newPath] {
            if (!self || !target) return;
            TTAVList* theirs = target->GetList();
            for (int i = 0; i < theirs->Count(); ++i) {
                const TTAVObject* item = theirs->GetItem(i);
                if (item->Kind == mtFile && item->FileName == newPath) {
                    // The playing mark leaves this list (index -1) and goes to the target's row
                    // for the file. If no row matches, both lists keep their marks.
                    self->GetList()->SetItemIndex(-1);
                    theirs->SetItemIndex(i);
                    break;
                }
            }
        });
    }
    return true;
}
