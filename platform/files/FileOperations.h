#pragma once
// Copying, moving, renaming and deleting files and folders the way a file manager does: with
// confirmation boxes, a progress window that can cancel, and deletion to the freedesktop trash.
//
// Contract of RunFileOperation:
// - every name must be an absolute path; a relative one is refused before anything happens (it
//   is never resolved against the current folder);
// - every source must exist, and a folder is never copied or moved into itself; both are checked
//   for all sources before the first change;
// - a move within one file system renames; across file systems it copies and deletes the source
//   only once its copy is complete;
// - a file is copied through a temporary file in the target folder and renamed into place, so a
//   cancel or failure never leaves half a file;
// - a delete with AllowUndo goes to the trash; when the trash refuses an item the user is asked
//   whether to delete it permanently, also under NoConfirmation; a permanent delete asked for by
//   the caller is always confirmed;
// - the result is true only when everything asked was done: a cancel, a "No" to replacing a file
//   and any failure give false, and what was not reached is left as it was.
// Boxes go through ShowMessageBox; the progress window through the progress factory below, else
// the real one that the application object installs.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

enum FileOpKind { foDelete, foMove, foCopy, foRename };

struct FileOpRequest {
    FileOpKind Kind = foCopy;
    QStringList Sources;
    // The target name (copy and rename of one name), or the folder that receives the sources
    // (IntoFolder). Unused by delete.
    QString Destination;
    bool IntoFolder = false;
    bool AllowUndo = false;
    bool NoConfirmation = false;
};

// The progress window of one operation. Step answers false when the user cancelled.
class FileOpProgress {
public:
    virtual ~FileOpProgress() = default;
    virtual void Start(const QString& caption, qint64 totalBytes, int totalItems) = 0;
    virtual bool Step(const QString& currentName, qint64 doneBytes, int doneItems) = 0;
    virtual void Finish() = 0;
};

using FileOpProgressFactory = std::function<std::unique_ptr<FileOpProgress>()>;

// Installs the maker of progress windows (an empty one restores the real window); answers the
// one installed before. Tests install one that records and cancels.
FileOpProgressFactory SetFileOpProgressFactory(FileOpProgressFactory factory);

// Installs the maker of the real progress window (the application object does, while it lives);
// nullptr takes it away. Without one, as in a program that has no windows, an operation shows no
// progress and runs to its end.
using RealFileOpProgress = std::unique_ptr<FileOpProgress> (*)();
void SetRealFileOpProgress(RealFileOpProgress make);

// Installs the routine that moves one path to the trash (an empty one restores QFile's); answers
// the one installed before. Tests install one that refuses, to reach the question that follows.
using MoveToTrashRoutine = std::function<bool(const QString& path)>;
MoveToTrashRoutine SetMoveToTrash(MoveToTrashRoutine routine);

bool RunFileOperation(const FileOpRequest& request);
