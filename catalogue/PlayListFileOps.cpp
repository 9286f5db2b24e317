/*
 * Carries out a list's file-manager operations on its document: renaming, making a new folder, and
 * deleting, copying or moving the files of the selected items through the desktop's file
 * operations. Any step that may run the event loop is followed by a check of a QPointer to the
 * document, and the operation aborts once it has gone. Running marks the host's file operation as
 * running for the duration of each operation. A playing file that is affected is released before
 * the operation and resumed by a scope guard afterwards. Rows are found again from the held items
 * once the operation is over.
 */
#include "catalogue/PlayListFileOps.h"

#include "base/SHHelp.h"
#include "base/UserHost.h"
#include "base/ZRTools.h"
#include "catalogue/PlayListDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <algorithm>

namespace {

const QString kCRLF = QStringLiteral("\r\n");
// A confirmation lists at most this many names and counts the rest.
constexpr int kListedNames = 10;

} // namespace

// Lists the first ten paths and counts the rest, so 13 paths show ten names followed by "... and 3
// more"; only a Yes answer gives true.
bool ConfirmPaths(TUserHost& User, const QString& Question, const QStringList& Paths) {
    QStringList lines = Paths.mid(0, kListedNames);
    if (Paths.size() > kListedNames)
        lines.append(QStringLiteral("... and %1 more").arg(Paths.size() - kListedNames));
    return User.Ask(Question + kCRLF + kCRLF + lines.join(kCRLF), mtConfirmation, mbYes | mbNo) ==
           mrYes;
}

class PlayListFileOps::Running {
public:
    Running(PlayListDocument& Doc, PlayListFileOpsHost& Host) : FDoc(&Doc), FHost(Host) {
        FHost.SetFileOpRunning(true);
    }
    ~Running() {
        // The host goes with the document.
        if (FDoc) FHost.SetFileOpRunning(false);
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    // A tracked pointer, because the document can be destroyed while an operation pumps events;
    // once it is null the destructor leaves the host alone.
    QPointer<PlayListDocument> FDoc;
    PlayListFileOpsHost& FHost;
};

// --- Renaming --------------------------------------------------------------------------------

void PlayListFileOps::RenameEntry(int Index, const QString& NewName) {
    TLocationList* locations = FDoc.LocationList();
    if (Index < 0 || Index >= locations->Count()) return;
    const QPointer<PlayListDocument> doc(&FDoc);
    QString newPath;
    // The rename may show boxes, so the document is checked before the host is told that the
    // entries changed.
    locations->Rename(Index, NewName, newPath);
    if (!doc) return;
    FHost.LocationEntriesChanged();
}

void PlayListFileOps::RenameFile(int Index, const QString& NewName) {
    // The item itself is held rather than its row, so the later steps still reach it if rows shift
    // while the rename runs.
    const TTAVObjectRef item(FDoc.List()->GetItem(Index));
    const QString oldPath = item->FileName;
    const QFileInfo info(oldPath);
    // The item's kind must match what is on disk: a file item whose path now names a folder counts
    // as missing.
    const bool exists = item->Kind == mtFolder ? info.isDir() : info.exists() && !info.isDir();
    if (!exists) {
        FHost.User().Ask(QStringLiteral("The file or folder you tried to rename does not exist."),
                         mtWarning, mbOK);
        return;
    }
    if (IsBadNameComponent(NewName)) {
        FHost.User().Ask(QStringLiteral("\"%1\" cannot be the name of a file or folder. A name "
                                        "must not be empty, contain \"/\", or be \".\" or \"..\".")
                             .arg(NewName),
                         mtWarning, mbOK);
        return;
    }
    // Typing a new base name keeps the file's type; a name with a dot is taken as typed.
    QString name = NewName;
    // For example, "tune" for "song.mp3" becomes "tune.mp3", while "tune.ogg" stays as typed.
    if (item->Kind == mtFile && !name.contains(u'.')) name += ExtractFileExt(oldPath);
    const QString newPath = ParentFolder(oldPath) + name;

    const TTAVObject* playingObject = FDoc.List()->PlayingObject();
    const bool playing = playingObject && playingObject->FileName == oldPath;
    const QPointer<PlayListDocument> doc(&FDoc);
    if (playing) FHost.ReleasePlayingFile();
    // Releasing the playing file may run the event loop, so the document is checked before
    // anything is marked as running.
    if (!doc) Abort();
    const Running running(FDoc, FHost);
    // item->FileName changes only after a successful rename, so the guard resumes the new path on
    // success and the old one on failure or when the rename raises; it is declared after running,
    // so it runs before the running flag is cleared.
    const auto resume = qScopeGuard([this, doc, item, playing] {
        if (doc && playing) FHost.ResumePlayingFile(item->FileName);
    });
    if (!ShellRenameFile(oldPath, newPath, true, false) || !doc) return;
    item->FileName = newPath;
    GetShellNames(newPath, item->Name, item->TypeName);
    if (item->Name.isEmpty()) item->Name = LastFolderName(newPath);
    item->ImageIndex = -1;
    FHost.FolderChangeShown();
    // Only the renamed row is redrawn, and only while the item is still in the list.
    if (const int row = FDoc.List()->IndexOf(item.get()); row >= 0) FDoc.ChangeRows(row, row);
}

// --- New folders -----------------------------------------------------------------------------

QString PlayListFileOps::NewFolderName() const {
    const QString name = IncludeTrailingBackslash(FDoc.FileName()) + QStringLiteral("New Folder");
    if (!QFileInfo::exists(name)) return name;
    // If "New Folder" is taken and "New Folder 2" is free, the latter is returned; names end at
    // 100.
    for (int n = 2; n <= 100; ++n) {
        const QString numbered = name + QStringLiteral(" %1").arg(n);
        if (!QFileInfo::exists(numbered)) return numbered;
    }
    throw EPlayListError(QStringLiteral(
        "TPlayList.NewFolder -> GetNewFolderName: This routine has run out of name suggestions"));
}

void PlayListFileOps::NewFolder() {
    const QString path = NewFolderName();
    {
        const Running running(FDoc, FHost);
        // A folder that cannot be made shows when its name is edited: the rename finds nothing.
        QDir().mkdir(path);
        TTAVList* list = FDoc.List();
        // If the folder cannot be added, nothing is named, and Running still clears the flag as
        // the block ends.
        if (!list->AddObject(mtFolder, -1, false, path, -1, -1)) return;
        FHost.ItemsAdded();
        // The list shows the new folder itself: the folder monitor's notice of it, which comes
        // later, finds the folder as the list shows it and reads nothing again.
        FHost.FolderChangeShown();
    }
    // Runs after the block, so the running flag is already cleared when editing starts; the new
    // folder is the last row.
    FHost.StartNaming(FDoc.List()->Count() - 1);
}

// --- Deleting, copying and moving ------------------------------------------------------------

QStringList PlayListFileOps::SelectedFileNames(std::vector<TTAVObjectRef>* Items) const {
    QStringList names;
    if (FDoc.IsVirtual()) return names;
    const TTAVList* list = FDoc.List();
    const std::vector<bool> selected = FDoc.SelectedRows(list->Count());
    for (int i = 0; i < list->Count(); ++i) {
        TTAVObject* item = list->GetItem(i);
        // Only file and folder items with a name count, so an empty path never reaches the
        // desktop's operation.
        if ((item->Kind == mtFile || item->Kind == mtFolder) && selected[static_cast<size_t>(i)] &&
            !item->FileName.isEmpty()) {
            names.append(item->FileName);
            if (Items) Items->emplace_back(item);
        }
    }
    return names;
}

void PlayListFileOps::DeleteSelected(bool AllowUndo) {
    const QPointer<PlayListDocument> doc(&FDoc);
    const TLocationKind kind = FDoc.Location();
    if (FDoc.IsVirtual()) {
        TLocationList* locations = FDoc.LocationList();
        const std::vector<bool> selected = FDoc.SelectedRows(locations->Count());
        std::vector<int> rows;
        // The rows are gathered before any deletion, and the bounds check skips a row that is
        // beyond the list if it shrank.
        for (int i = 0; i < locations->Count(); ++i)
            if (selected[static_cast<size_t>(i)]) rows.push_back(i);
        // The entries stay in the location list until it is filled again below.
        for (int row : rows) {
            if (!doc) Abort();
            if (row < locations->Count()) locations->DeleteVirtualItem(row);
        }
        if (!doc) Abort();
        FHost.LocationEntriesChanged();
    } else if (kind == lkCD) {
        FHost.User().Tell(QStringLiteral("You cannot delete tracks from a CD."));
    } else if (IsPlayListLocation(kind) || !AllowUndo) {
        // Del in a play list deletes files on disk, and a delete for good cannot be undone: the
        // user sees which files before anything goes.
        const QStringList names = SelectedFileNames();
        if (names.isEmpty()) return;
        const QString question =
            AllowUndo ? QStringLiteral("Are you sure you want to send these files to the Trash?")
                      : QStringLiteral("Are you sure you want to permanently delete these "
                                       "files?");
        // With NoConfirmation passed as true, the desktop's operation does not ask again about
        // names the user has just confirmed.
        if (!ConfirmPaths(FHost.User(), question, names) || !doc) return;
        Run(opDelete, QString(), AllowUndo, true);
    } else {
        // Elsewhere, a delete to the trash leaves any confirmation to the desktop's operation.
        Run(opDelete, QString(), AllowUndo, false);
    }
    if (doc) FHost.SelectNone();
}

PlayListFileOpResult PlayListFileOps::Run(int Op, const QString& Dest, bool AllowUndo,
                                          bool NoConfirmation) {
    if (FDoc.IsVirtual())
        throw EPlayListError(QStringLiteral("TPlayList.PerformFileOpOnSelection: Virtual items "
                                            "should not be passed to this routine"));
    if (Op < opDelete || Op > opCopy)
        throw EPlayListError(QStringLiteral("TPlayList.PerformFileOpOnSelection -> "
                                            "PerformFileOp: This FileOp is not supported"));
    PlayListFileOpResult result;
    // While any document is busy, nothing is done and Done stays false.
    if (PlayListDocument::AnyBusy()) return result;
    const QPointer<PlayListDocument> doc(&FDoc);
    const Running running(FDoc, FHost);
    // The items themselves, not their rows: the operation pumps events, and a remote command may
    // change the rows meanwhile.
    std::vector<TTAVObjectRef> selected;
    const QStringList names = SelectedFileNames(&selected);
    const TTAVObjectRef playing(FDoc.List()->PlayingObject());
    const bool playingMoved =
        Op == opMove && playing && playing->Kind == mtFile && names.contains(playing->FileName);
    const QString oldPath = playing ? playing->FileName : QString();
    // Computed even when nothing moves, but used only when playingMoved: Dest "/music" and
    // "/a/b.mp3" give "/music/b.mp3".
    const QString newPath = IncludeTrailingBackslash(Dest) + QFileInfo(oldPath).fileName();
    {
        if (playingMoved) FHost.ReleasePlayingFile();
        // result is captured by reference, so the playing file resumes from its new path only when
        // the move was done, and from its old path if the operation raised or failed.
        const auto resume = qScopeGuard([this, doc, playingMoved, &result, &newPath, &oldPath] {
            if (doc && playingMoved) FHost.ResumePlayingFile(result.Done ? newPath : oldPath);
        });
        if (!doc) Abort();
        switch (Op) {
        case opDelete:
            result.Done = ShellDeleteFiles(names, AllowUndo, NoConfirmation);
            break;
        case opMove:
            result.Done = ShellMoveFiles(names, Dest, true, NoConfirmation);
            break;
        default:
            result.Done = ShellCopyFiles(names, Dest, true, NoConfirmation);
            break;
        }
    }
    if (!doc) Abort();
    if (!result.Done) return result;
    if (Op != opCopy) {
        std::vector<int> rows;
        // Rows are found again from the items, skipping any item that has left the list, then
        // sorted ascending as RemoveRows requires.
        for (const TTAVObjectRef& item : selected)
            if (const int row = FDoc.List()->IndexOf(item.get()); row >= 0) rows.push_back(row);
        std::sort(rows.begin(), rows.end());
        FHost.RemoveRows(rows);
        if (!doc) Abort();
        FHost.FolderChangeShown();
    }
    if (playingMoved) result.PlayingMoved = newPath;
    return result;
}

bool PlayListFileOps::PutIntoFolder(const QStringList& Paths, bool Move) {
    // The shown folder without its trailing separator, as the destination of the operation and in
    // the question.
    const QString dest = ExcludeTrailingBackslash(FDoc.FileName());
    const QPointer<PlayListDocument> doc(&FDoc);
    if (Move && !ConfirmPaths(FHost.User(),
                              QStringLiteral("Move these items into \"%1\"?").arg(dest), Paths))
        return false;
    // The list may have gone while the question was open.
    if (!doc) Abort();
    bool done = false;
    {
        const Running running(FDoc, FHost);
        done = Move ? ShellMoveFiles(Paths, dest, true, false)
                    : ShellCopyFiles(Paths, dest, true, false);
    }
    // Gives true only when everything was done and the document still exists.
    return done && doc;
}
