#pragma once
// A list treated like a file manager's window, worked out on its document: renaming a file,
// folder or entry of a virtual location, making a new folder, and deleting, copying and moving
// the files of the selected items. The user is asked and told through the host's TUserHost;
// what the view must show afterwards (fewer rows, a row to name, a location read again) is asked
// of the host, and an operation answers what it did.
//
// The desktop's file operations, the user's boxes and the host's handlers of a playing file may
// run the event loop; the list may be destroyed inside. After each of them an operation checks
// its document still exists and otherwise ends at once with EAbort, touching nothing of it.

#include "catalogue/TAVList.h"

#include <QString>
#include <QStringList>
#include <vector>

class PlayListDocument;
class TUserHost;

// What the file operations ask of the list they work for.
class PlayListFileOpsHost {
public:
    // Who is asked and told.
    virtual TUserHost& User() = 0;
    // The playing file is let go before it moves or is renamed, and taken again afterwards from
    // Path.
    virtual void ReleasePlayingFile() = 0;
    virtual void ResumePlayingFile(const QString& Path) = 0;
    // A file operation of the list starts or ends: meanwhile the folder monitor keeps still.
    virtual void SetFileOpRunning(bool Running) = 0;
    // The list's own operation has shown its change of the shown folder: the folder monitor
    // takes the folder as it is now and does not read it again for that change.
    virtual void FolderChangeShown() = 0;
    // Deletes the items at Rows (in ascending order), reporting the button status once.
    virtual void RemoveRows(const std::vector<int>& Rows) = 0;
    // Items were added at the end: the view counts its rows again.
    virtual void ItemsAdded() = 0;
    // Row is focused, shown and its name opened for editing in place.
    virtual void StartNaming(int Row) = 0;
    // The entries of the shown virtual location changed: the location and whatever lists the
    // locations are produced again.
    virtual void LocationEntriesChanged() = 0;
    virtual void SelectNone() = 0;

protected:
    ~PlayListFileOpsHost() = default;
};

// What a file operation did: Done when everything asked was done. When the playing file moved,
// PlayingMoved holds its new path (empty otherwise).
struct PlayListFileOpResult {
    bool Done = false;
    QString PlayingMoved;
};

class PlayListFileOps {
public:
    enum Op { opDelete = 0, opMove = 1, opCopy = 2 };

    PlayListFileOps(PlayListDocument& Doc, PlayListFileOpsHost& Host) : FDoc(Doc), FHost(Host) {}

    // Renames the entry Index of the shown virtual location.
    void RenameEntry(int Index, const QString& NewName);
    // Renames the file or folder of item Index (keeping a file's extension when NewName has no
    // "."). A name must be one path component. The playing file is released around the rename
    // and resumed on its new path (its old one when the rename failed).
    void RenameFile(int Index, const QString& NewName);
    // The first free name among "New Folder", "New Folder 2" .. "New Folder 100" (a full path)
    // in the shown folder; EPlayListError when all are taken.
    QString NewFolderName() const;
    // Makes the first free "New Folder" in the shown folder, adds it at the end and has the
    // host open its name for editing.
    void NewFolder();
    // Deletes the selected entries of a virtual location, refuses in a CD, else deletes the
    // selected files (to the trash with AllowUndo); a delete from a play list, or one for good,
    // names the files in a confirmation first.
    void DeleteSelected(bool AllowUndo);
    // Deletes, moves or copies the files and folders of the selected items, in list order (CD
    // tracks are left out), into the folder Dest through the desktop's file operations; with
    // NoConfirmation when the user has confirmed the names already. A playing file that moves
    // is let go first and taken again afterwards from where it then is, also when the operation
    // raised. After a delete or move that succeeded the selected items leave the list.
    // EPlayListError in a virtual location and for an unknown Op.
    PlayListFileOpResult Run(int Op, const QString& Dest, bool AllowUndo, bool NoConfirmation);
    // Copies Paths into the shown folder, or moves them there once the user confirmed them,
    // through the desktop's file operations; true when everything was done.
    bool PutIntoFolder(const QStringList& Paths, bool Move);
    // The files and folders of the selected items, in index order; Items, when given, receives
    // the items themselves.
    QStringList SelectedFileNames(std::vector<TTAVObjectRef>* Items = nullptr) const;

private:
    // The host's SetFileOpRunning(true) for as long as it lives, unless the document went.
    class Running;

    PlayListDocument& FDoc;
    PlayListFileOpsHost& FHost;
};

// Asks the user whether to go on, naming Paths (at most ten of them, the rest counted).
bool ConfirmPaths(TUserHost& User, const QString& Question, const QStringList& Paths);
