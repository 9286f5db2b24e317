/*
 * Runs delete, move, copy and rename operations on absolute paths, asking and reporting through
 * message boxes. RunFileOperation builds a FileOpRunner, whose Run first plans every item (checks
 * sources, works out targets and refuses bad ones before any change), confirms a delete, sums the
 * bytes to copy or move, then executes the items in order under a progress object. That object
 * comes from an installed factory, else the real progress maker, else a silent one; the Trash is
 * reached through an installed routine or Qt's. A failure shows an error and clears FAllDone,
 * while Cancel sets FCancelled, which makes every later Step answer false.
 */
#include "platform/files/FileOperations.h"

#include "platform/app/MessageBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Function-local static, made on first call and shared by SetFileOpProgressFactory and Run.
FileOpProgressFactory& Factory() {
    static FileOpProgressFactory factory;
    return factory;
}

// Null until SetRealFileOpProgress; with neither this nor a factory, Run uses NoProgress.
RealFileOpProgress& RealProgress() {
    static RealFileOpProgress make = nullptr;
    return make;
}

MoveToTrashRoutine& TrashRoutine() {
    static MoveToTrashRoutine routine;
    return routine;
}

// An installed routine replaces QFile::moveToTrash entirely; a false answer makes DoDelete offer a
// permanent delete.
bool MoveToTrash(const QString& path) {
    const MoveToTrashRoutine& routine = TrashRoutine();
    return routine ? routine(path) : QFile::moveToTrash(path);
}

// Progress that nobody sees: a program without windows runs the operation to its end.
class NoProgress : public FileOpProgress {
public:
    void Start(const QString&, qint64, int) override {}
    bool Step(const QString&, qint64, int) override { return true; }
    void Finish() override {}
};

QString Verb(FileOpKind kind) {
    switch (kind) {
    case foDelete:
        return QStringLiteral("delete");
    case foMove:
        return QStringLiteral("move");
    case foCopy:
        return QStringLiteral("copy");
    case foRename:
        return QStringLiteral("rename");
    }
    return QString();
}

QString Caption(FileOpKind kind) {
    switch (kind) {
    case foDelete:
        return QStringLiteral("Deleting...");
    case foMove:
        return QStringLiteral("Moving...");
    case foCopy:
        return QStringLiteral("Copying...");
    case foRename:
        return QStringLiteral("Renaming...");
    }
    return QString();
}

// Returns the result of the button pressed; DoDelete passes mrNo as the default.
int Ask(const QString& text, MsgDlgButtons buttons, int defaultResult = mrNone) {
    MessageBoxRequest request;
    request.Text = text;
    request.Type = mtConfirmation;
    request.Buttons = buttons;
    request.DefaultResult = defaultResult;
    return ShowMessageBox(request);
}

bool Exists(const QFileInfo& info) {
    // exists() follows links, so a link whose target is gone would count as missing; isSymLink
    // counts it as present.
    return info.exists() || info.isSymLink();
}

QString NameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

// Links count 0 bytes and are not followed, so a link to a folder adds nothing and a loop of links
// cannot recurse; hidden and system entries are summed too.
qint64 TreeSize(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir()) return info.isSymLink() ? 0 : info.size();
    qint64 total = 0;
    const QDir dir(path);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        total += TreeSize(entry.filePath());
    return total;
}

bool RemoveTree(const QString& path) {
    const QFileInfo info(path);
    // Only a real folder is removed with its contents; a link to a folder is removed as a link,
    // leaving what it points to.
    if (info.isDir() && !info.isSymLink()) return QDir(path).removeRecursively();
    return QFile::remove(path);
}

// "name (copy).ext", "name (copy 2).ext", ... beside Path.
QString CopyNameBeside(const QString& path) {
    // For "/music/song.mp3" this tries "/music/song (copy).mp3", then "song (copy 2).mp3" and so
    // on; completeBaseName keeps inner dots ("a.b.mp3" gives "a.b (copy).mp3"), and a folder
    // "Album" gives "Album (copy)". The loop ends only at a free name.
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QString base = info.isDir() ? info.fileName() : info.completeBaseName();
    const QString suffix =
        info.isDir() || info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int n = 1;; ++n) {
        const QString tag =
            n == 1 ? QStringLiteral(" (copy)") : QStringLiteral(" (copy %1)").arg(n);
        const QString candidate = folder + u'/' + base + tag + suffix;
        if (!Exists(QFileInfo(candidate))) return candidate;
    }
}

// Path with symbolic links resolved as far as it exists; the missing rest is appended as given.
QString ResolvedPath(const QString& path) {
    // Example: "/link/new/a", where /link is a link to /data and "new" does not exist: the walk
    // stops at "/link" with rest "/new/a", giving "/data/new/a".
    QString existing = QDir::cleanPath(path);
    QString rest;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(u'/');
        if (slash < 0) return QDir::cleanPath(path);
        rest = existing.mid(slash) + rest;
        // A slash at 0 means the parent is the root.
        existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return QDir::cleanPath((canonical.isEmpty() ? existing : canonical) + rest);
}

// True when Target lies inside the folder Source (or is Source itself).
bool IsInside(const QString& target, const QString& source) {
    const QString src = QFileInfo(source).canonicalFilePath();
    // A source that cannot be resolved counts as not containing the target.
    if (src.isEmpty()) return false;
    const QString resolved = ResolvedPath(target);
    // The added "/" keeps "/a/bc" from counting as inside "/a/b"; the root "/" already ends in
    // one.
    return resolved == src || resolved.startsWith(src.endsWith(u'/') ? src : src + u'/');
}

// Target stays empty for a delete.
struct PlanItem {
    QString Source;
    QString Target;
};

// Lives for one RunFileOperation call; R refers to the caller's request, which must outlive it.
class FileOpRunner {
public:
    explicit FileOpRunner(const FileOpRequest& request) : R(request) {}
    bool Run();

private:
    bool Plan();
    bool Execute(const PlanItem& item);
    bool DoDelete(const QString& path);
    bool DoMove(const PlanItem& item);
    bool DoRename(const PlanItem& item);
    bool CopyAny(const QString& source, const QString& target);
    bool CopyFolder(const QString& source, const QString& target);
    bool CopyOneFile(const QString& source, const QString& target);
    // Answers whether an existing Target may be replaced; clears FAllDone on "No".
    bool MayReplace(const QString& source, const QString& target, bool* skip);
    bool Step(const QString& name);
    void Fail(const QString& name, const QString& reason);

    const FileOpRequest& R;
    std::vector<PlanItem> FPlan;
    std::unique_ptr<FileOpProgress> FProgress;
    // Bytes copied so far, passed to each progress Step.
    qint64 FDoneBytes = 0;
    // Items finished; Run succeeds only when this equals the plan size.
    int FDoneItems = 0;
    bool FCancelled = false;
    // Cleared by a failure, a "No" to replacing or trashing, or a declined folder creation.
    bool FAllDone = true;
    // Set by "Yes to All": later replace questions are not asked.
    bool FReplaceAll = false;
};

// Does not cancel: each caller stops by returning false after it.
void FileOpRunner::Fail(const QString& name, const QString& reason) {
    MessageBoxRequest request;
    request.Text = QStringLiteral("Cannot %1 %2: %3").arg(Verb(R.Kind), name, reason);
    request.Type = mtError;
    request.Buttons = mbOK;
    ShowMessageBox(request);
    FAllDone = false;
}

// Once cancelled, answers false without asking the progress again; a false from the progress (its
// Cancel) cancels for good.
bool FileOpRunner::Step(const QString& name) {
    if (FCancelled) return false;
    if (FProgress && !FProgress->Step(name, FDoneBytes, FDoneItems)) FCancelled = true;
    return !FCancelled;
}

bool FileOpRunner::Plan() {
    for (const QString& source : R.Sources) {
        // A relative source ends planning without a message.
        if (!QDir::isAbsolutePath(source)) return false;
        if (!Exists(QFileInfo(source))) {
            Fail(NameOf(source),
                 QStringLiteral("Cannot find the specified file.\r\n\r\n"
                                "Make sure you specify the correct path and file name."));
            return false;
        }
    }
    // A delete needs no targets, so nothing more is checked.
    if (R.Kind == foDelete) {
        for (const QString& source : R.Sources)
            FPlan.push_back({source, QString()});
        return true;
    }
    if (!QDir::isAbsolutePath(R.Destination)) return false;
    const QFileInfo dest(R.Destination);
    QString folder;
    if (R.IntoFolder) {
        // A destination that exists but is no folder is refused; a missing one is created only
        // after all checks.
        if (Exists(dest) && !dest.isDir()) {
            Fail(dest.fileName(), QStringLiteral("The destination is not a folder."));
            return false;
        }
        folder = QDir::cleanPath(R.Destination);
    }
    // Every refusal comes before the first change, the making of the destination folder included.
    for (const QString& source : R.Sources) {
        QString target;
        // IntoFolder puts each source in the folder under its own name (no doubled "/" at the
        // root); a copy onto an existing real folder also goes inside it; otherwise Destination
        // itself is the target, as for a rename or a move to a new name.
        if (R.IntoFolder)
            target = (folder == u"/" ? folder : folder + u'/') + NameOf(source);
        else if (R.Kind == foCopy && dest.isDir() && !dest.isSymLink())
            target = QDir::cleanPath(R.Destination) + u'/' + NameOf(source);
        else
            target = QDir::cleanPath(R.Destination);
        const QFileInfo sourceInfo(source);
        // Copying or moving a folder into its own subtree would recurse into its copy; a folder
        // onto its own path passes, since a copy then goes beside it and a move does nothing.
        if (sourceInfo.isDir() && !sourceInfo.isSymLink() && R.Kind != foRename &&
            QDir::cleanPath(source) != target && IsInside(target, source)) {
            Fail(sourceInfo.fileName(),
                 QStringLiteral("The destination folder is a subfolder of the source folder."));
            return false;
        }
        // Rename never replaces, so DoRename asks nothing.
        if (R.Kind == foRename && target != QDir::cleanPath(source) && Exists(QFileInfo(target))) {
            Fail(sourceInfo.fileName(), QStringLiteral("A file with the name you specified already "
                                                       "exists. Specify a different file name."));
            return false;
        }
        // The source is stored cleaned so that the Source == Target tests in DoMove, DoRename and
        // Execute compare like with like.
        FPlan.push_back({QDir::cleanPath(source), target});
    }
    if (R.IntoFolder && !dest.exists()) {
        // With NoConfirmation the folder is made without asking.
        if (!R.NoConfirmation &&
            Ask(QStringLiteral("The folder \"%1\" does not exist.\r\n\r\nDo you want to create it?")
                    .arg(R.Destination),
                mbYes | mbNo) != mrYes) {
            FAllDone = false;
            return false;
        }
        if (!QDir().mkpath(R.Destination)) {
            Fail(dest.fileName(), QStringLiteral("The folder cannot be created."));
            return false;
        }
    }
    return true;
}

bool FileOpRunner::MayReplace(const QString& source, const QString& target, bool* skip) {
    *skip = false;
    const QFileInfo targetInfo(target);
    // A missing target needs no question.
    if (!Exists(targetInfo)) return true;
    const QFileInfo sourceInfo(source);
    const bool sourceIsFolder = sourceInfo.isDir() && !sourceInfo.isSymLink();
    const bool targetIsFolder = targetInfo.isDir() && !targetInfo.isSymLink();
    // A folder never replaces a file or the reverse, whatever the confirmation setting.
    if (sourceIsFolder != targetIsFolder) {
        Fail(sourceInfo.fileName(),
             sourceIsFolder ? QStringLiteral("A file with this name already exists there.")
                            : QStringLiteral("A folder with this name already exists there."));
        return false;
    }
    if (R.NoConfirmation || FReplaceAll) return true;
    const QString text =
        sourceIsFolder
            ? QStringLiteral(
                  "This folder already contains a folder named \"%1\".\r\n\r\nIf the files in "
                  "the existing folder have the same name as files in the folder you are "
                  "moving or copying, they will be replaced. Do you still want to move or "
                  "copy the folder?")
                  .arg(targetInfo.fileName())
            : QStringLiteral(
                  "This folder already contains a file named \"%1\".\r\n\r\nWould you like to "
                  "replace the existing file?")
                  .arg(targetInfo.fileName());
    // Cancel, or any other result such as closing the box, cancels the whole operation.
    switch (Ask(text, mbYes | mbYesToAll | mbNo | mbCancel)) {
    case mrYes:
        return true;
    case mrYesToAll:
        FReplaceAll = true;
        return true;
    case mrNo:
        *skip = true;
        FAllDone = false;
        return false;
    default:
        FCancelled = true;
        return false;
    }
}

bool FileOpRunner::CopyOneFile(const QString& source, const QString& target) {
    const QFileInfo info(source);
    // A link is copied as a link to the same target, never read through; the existing target is
    // removed first because QFile::link does not overwrite.
    if (info.isSymLink()) {
        QFile::remove(target);
        if (!QFile::link(info.symLinkTarget(), target)) {
            Fail(info.fileName(), QStringLiteral("The link cannot be created."));
            return false;
        }
        return Step(info.fileName());
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        Fail(info.fileName(), in.errorString());
        return false;
    }
    // QSaveFile writes a temporary file and puts it in place only at commit, so a failed or
    // cancelled copy leaves an existing target untouched; without the direct-write fallback, a
    // folder where no temporary can be made fails at open instead of writing the target in place.
    QSaveFile out(target);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly)) {
        Fail(info.fileName(), out.errorString());
        return false;
    }
    // Progress steps once per 1 MiB chunk: a 3.5 MiB file makes four Steps while copying, then one
    // more after commit.
    constexpr qint64 kChunk = 1 << 20;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), kChunk);
        if (n < 0) {
            out.cancelWriting();
            Fail(info.fileName(), in.errorString());
            return false;
        }
        if (n == 0) break;
        if (out.write(buffer.constData(), n) != n) {
            const QString reason = out.errorString();
            out.cancelWriting();
            Fail(info.fileName(), reason);
            return false;
        }
        FDoneBytes += n;
        // A cancel in mid-file discards the temporary and keeps the old target.
        if (!Step(info.fileName())) {
            out.cancelWriting();
            return false;
        }
    }
    // The flush is checked here: Qt's commit puts the temporary file in place even when its own
    // last flush fails (a full disc), which would replace the target with a cut copy.
    if (!out.flush() || !out.commit()) {
        const QString reason = out.errorString();
        out.cancelWriting();
        Fail(info.fileName(), reason);
        return false;
    }
    // The copy keeps the source's date and permissions, as a file manager's copy does.
    QFile copy(target);
    // Append keeps the contents, and setFileTime works only on an open file; failure here is not
    // reported.
    if (copy.open(QIODevice::Append)) {
        copy.setFileTime(info.lastModified(), QFileDevice::FileModificationTime);
        copy.close();
    }
    QFile::setPermissions(target, in.permissions());
    return Step(info.fileName());
}

bool FileOpRunner::CopyFolder(const QString& source, const QString& target) {
    // An existing folder is merged into: its same-named entries are replaced without asking, as
    // MayReplace is asked only for the top item.
    if (!QFileInfo(target).isDir() && !QDir().mkpath(target)) {
        Fail(NameOf(source), QStringLiteral("The folder \"%1\" cannot be created.").arg(target));
        return false;
    }
    const QDir dir(source);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString to = target + u'/' + entry.fileName();
        const bool ok = entry.isDir() && !entry.isSymLink() ? CopyFolder(entry.filePath(), to)
                                                            : CopyOneFile(entry.filePath(), to);
        // The first failure stops the folder; what was copied stays for DoMove to remove.
        if (!ok) return false;
    }
    // Set after the entries are written, so a source folder without write permission does not stop
    // its copy being filled.
    QFile::setPermissions(target, QFileInfo(source).permissions());
    return true;
}

bool FileOpRunner::CopyAny(const QString& source, const QString& target) {
    const QFileInfo info(source);
    if (info.isDir() && !info.isSymLink()) return CopyFolder(source, target);
    return CopyOneFile(source, target);
}

bool FileOpRunner::DoMove(const PlanItem& item) {
    // Moving onto itself is done at once and makes no Step.
    if (item.Source == item.Target) return true;
    bool skip = false;
    if (!MayReplace(item.Source, item.Target, &skip))
        return skip; // a "No" skips this item; everything else stops the operation
    const QByteArray from = QFile::encodeName(item.Source);
    const QByteArray to = QFile::encodeName(item.Target);
    // rename moves within one file system in one step and replaces an existing file target.
    if (std::rename(from.constData(), to.constData()) == 0) return Step(NameOf(item.Source));
    const int error = errno;
    const bool folder = QFileInfo(item.Source).isDir() && !QFileInfo(item.Source).isSymLink();
    // EXDEV means another file system; ENOTEMPTY or EEXIST for a folder means the target folder
    // exists with contents, which rename cannot replace. Only these fall back to copying.
    if (error != EXDEV && !(folder && (error == ENOTEMPTY || error == EEXIST))) {
        Fail(NameOf(item.Source), QString::fromLocal8Bit(std::strerror(error)));
        return false;
    }
    // Another file system, or a folder merged into one that exists: copy, then delete the source
    // once the copy is whole. A copy cut short is taken away again unless it merged into a folder
    // that was there before.
    const bool targetExisted = Exists(QFileInfo(item.Target));
    if (!CopyAny(item.Source, item.Target)) {
        if (!targetExisted) RemoveTree(item.Target);
        return false;
    }
    // The source is deleted only after the whole copy succeeded.
    if (!RemoveTree(item.Source)) {
        Fail(NameOf(item.Source), QStringLiteral("The source could not be removed after copying."));
        return false;
    }
    return true;
}

// No replace question: Plan already refused an existing target.
bool FileOpRunner::DoRename(const PlanItem& item) {
    if (item.Source == item.Target) return true;
    const QByteArray from = QFile::encodeName(item.Source);
    const QByteArray to = QFile::encodeName(item.Target);
    if (std::rename(from.constData(), to.constData()) != 0) {
        Fail(NameOf(item.Source), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return Step(NameOf(item.Source));
}

bool FileOpRunner::DoDelete(const QString& path) {
    // Stepping first lets a cancel stop before this item is touched and shows its name while it is
    // deleted.
    if (!Step(NameOf(path))) return false;
    if (R.AllowUndo) {
        if (MoveToTrash(path)) return true;
        switch (Ask(
            QStringLiteral("\"%1\" cannot be moved to the Trash.\r\n\r\nDo you want to delete it "
                           "permanently?")
                .arg(NameOf(path)),
            mbYes | mbNo | mbCancel, mrNo)) {
        case mrYes:
            break;
        // "No" leaves the item in place and goes on with the next one.
        case mrNo:
            FAllDone = false;
            return true; // go on with the next item
        default:
            FCancelled = true;
            return false;
        }
    }
    // Any failure of the permanent removal is reported as "Access is denied."
    if (!RemoveTree(path)) {
        Fail(NameOf(path), QStringLiteral("Access is denied."));
        return false;
    }
    return true;
}

bool FileOpRunner::Execute(const PlanItem& item) {
    switch (R.Kind) {
    case foDelete:
        return DoDelete(item.Source);
    case foMove:
        return DoMove(item);
    case foRename:
        return DoRename(item);
    case foCopy: {
        QString target = item.Target;
        // A copy onto its own path makes a new name beside it.
        if (target == item.Source) target = CopyNameBeside(item.Source);
        bool skip = false;
        if (!MayReplace(item.Source, target, &skip)) return skip;
        return CopyAny(item.Source, target);
    }
    }
    return false;
}

bool FileOpRunner::Run() {
    // No sources fail at once, without a message.
    if (R.Sources.isEmpty() || !Plan()) return false;
    if (R.Kind == foDelete) {
        const QString what = FPlan.size() == 1
                                 ? QStringLiteral("\"%1\"").arg(NameOf(FPlan.front().Source))
                                 : QStringLiteral("these %1 items").arg(FPlan.size());
        // A permanent delete is confirmed whatever the caller asked.
        if (!R.AllowUndo || !R.NoConfirmation) {
            const QString text =
                R.AllowUndo
                    ? QStringLiteral("Are you sure you want to send %1 to the Trash?").arg(what)
                    : QStringLiteral("Are you sure you want to permanently delete %1?").arg(what);
            // Declining ends before any change.
            if (Ask(text, mbYes | mbNo) != mrYes) return false;
        }
    }
    qint64 totalBytes = 0;
    // Only copies and moves count bytes; deletes and renames give a byte total of 0, so their
    // progress moves by items.
    if (R.Kind == foCopy || R.Kind == foMove)
        for (const PlanItem& item : FPlan)
            totalBytes += TreeSize(item.Source);
    const FileOpProgressFactory& factory = Factory();
    FProgress = factory          ? factory()
                : RealProgress() ? RealProgress()()
                                 : std::make_unique<NoProgress>();
    FProgress->Start(Caption(R.Kind), totalBytes, static_cast<int>(FPlan.size()));
    for (const PlanItem& item : FPlan) {
        // An item that returns false ends the run; a skipped one returned true and counts as done.
        if (FCancelled || !Execute(item)) break;
        ++FDoneItems;
    }
    FProgress->Finish();
    // Success needs every item run, with no failure, skip or cancel along the way.
    return FAllDone && !FCancelled && FDoneItems == static_cast<int>(FPlan.size());
}

} // namespace

FileOpProgressFactory SetFileOpProgressFactory(FileOpProgressFactory factory) {
    // Returns the previous factory so the caller can put it back.
    return std::exchange(Factory(), std::move(factory));
}

void SetRealFileOpProgress(RealFileOpProgress make) {
    RealProgress() = make;
}

MoveToTrashRoutine SetMoveToTrash(MoveToTrashRoutine routine) {
    // Returns the previous routine so the caller can put it back.
    return std::exchange(TrashRoutine(), std::move(routine));
}

bool RunFileOperation(const FileOpRequest& request) {
    FileOpRunner runner(request);
    return runner.Run();
}
