#pragma once
// Watches the folder a list shows and tells the list when it changed in anything the list shows
// (a name, a size, a time), so that the list reads it again. Notifications are gathered for a
// moment, so that a copy of many files reads the folder a few times, not once a file; while the
// list cannot read it (it is busy, its own file operation runs, a name is being typed in place)
// the monitor looks again later.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>

// What the monitor asks of the list whose folder it watches.
class FolderMonitorHost {
public:
    // Why the folder cannot be read again now.
    enum class Wait {
        None,
        // The list, or another, is busy; or the list's own file operation runs.
        Busy,
        // A name is being typed in place: the rows read again would close its editor.
        NameBeingTyped,
    };
    // The folder the list shows; empty when it shows none.
    virtual QString ShownFolder() const = 0;
    virtual Wait MustWait() const = 0;
    // The folder changed: the list reads it again.
    virtual void ReadAgain() = 0;

    virtual ~FolderMonitorHost() = default;
};

class FolderMonitor : public QObject {
    Q_OBJECT
public:
    // The monitor keeps its host.
    FolderMonitor(std::unique_ptr<FolderMonitorHost> Host, QObject* Parent);

    // Watches Folder, and the files in it, from now on; nothing for an empty Folder or one that
    // cannot be read.
    void Watch(const QString& Folder);
    // The folder as the list now shows it (FolderSnapshot); empty while it is being read.
    void SetShown(const QStringList& Names) { FNames = Names; }
    // The list showed its own change of Folder itself: the folder is taken as it is now.
    void TakeAsShown(const QString& Folder);

private:
    void Changed();
    void Check();

    std::unique_ptr<FolderMonitorHost> FHost;
    QFileSystemWatcher FWatcher;
    // The names in the shown folder with their sizes and times when it was last read, sorted;
    // the folder is read again only when they changed.
    QStringList FNames;
    // A change of the folder waited for a name being typed in place.
    bool FChangeWaits = false;
    // Gathers the notifications, and waits while the list cannot read the folder.
    QTimer FTimer;
};
