#include "catalogue/FolderMonitor.h"

#include "catalogue/FolderReader.h"
#include "platform/app/GuardHandler.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

namespace {

// The notifications of this long are gathered before the folder is looked at; while the list
// has to wait it looks again as often.
constexpr int kFolderSettleMs = 200;

// Files of the shown folder whose writes the monitor follows; a folder with more is still
// watched for names, and its other files are seen whenever any name changes.
constexpr int kMaxWatchedFiles = 1000;

} // namespace

FolderMonitor::FolderMonitor(std::unique_ptr<FolderMonitorHost> Host, QObject* Parent)
    : QObject(Parent), FHost(std::move(Host)) {
    // Children of the monitor, so that they count among the list's own objects; as members they
    // leave the children before the monitor goes.
    FWatcher.setParent(this);
    connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this,
            [this] { GuardHandler([this] { Changed(); }); });
    connect(&FWatcher, &QFileSystemWatcher::fileChanged, this,
            [this] { GuardHandler([this] { Changed(); }); });
    FTimer.setObjectName(QStringLiteral("folderMonitorTimer"));
    FTimer.setParent(this);
    FTimer.setSingleShot(true);
    FTimer.setInterval(kFolderSettleMs);
    connect(&FTimer, &QTimer::timeout, this, [this] { GuardHandler([this] { Check(); }); });
}

void FolderMonitor::Watch(const QString& Folder) {
    QString folder;
    // Only a folder that can be read can be watched.
    if (!Folder.isEmpty()) {
        const QFileInfo info(Folder);
        if (info.isDir() && info.isReadable()) folder = QDir::cleanPath(Folder);
    }
    const QStringList watched = FWatcher.directories();
    if (watched.size() != 1 || watched.first() != folder) {
        if (!watched.isEmpty()) FWatcher.removePaths(watched);
        if (!folder.isEmpty()) FWatcher.addPath(folder);
    }
    // A folder tells of new, removed and renamed names only; a file written in place tells
    // nothing to it, so the files themselves are watched for their sizes and times.
    QStringList files;
    if (!folder.isEmpty()) {
        const QDir dir(folder);
        const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
        for (qsizetype i = 0; i < names.size() && i < kMaxWatchedFiles; ++i)
            files.append(dir.filePath(names[i]));
        files.sort();
    }
    QStringList current = FWatcher.files();
    current.sort();
    if (current == files) return;
    if (!current.isEmpty()) FWatcher.removePaths(current);
    if (!files.isEmpty()) FWatcher.addPaths(files);
}

void FolderMonitor::TakeAsShown(const QString& Folder) {
    FNames = FolderSnapshot(ReadFolder(Folder));
}

void FolderMonitor::Changed() {
    if (!FTimer.isActive()) FTimer.start();
}

void FolderMonitor::Check() {
    const QString folder = FHost->ShownFolder();
    if (folder.isEmpty()) return;
    // The list's own file operations show their changes themselves, and no list may change
    // while another one's long operation runs: look again later. A name being
    // typed in place waits too: the rows read again would close its editor, which would hand
    // the name to whatever row then stands where it stood and leave the focus in the editor.
    if (const FolderMonitorHost::Wait wait = FHost->MustWait();
        wait != FolderMonitorHost::Wait::None) {
        // The name typed in is shown by a rename, which takes the folder as it then is: what
        // changed meanwhile is read all the same.
        if (wait == FolderMonitorHost::Wait::NameBeingTyped) FChangeWaits = true;
        FTimer.start();
        return;
    }
    // Only a change the list shows (a name, a size, a time) is read; the list's own operations
    // have shown theirs.
    if (!std::exchange(FChangeWaits, false) && FolderSnapshot(ReadFolder(folder)) == FNames) return;
    FHost->ReadAgain();
}
