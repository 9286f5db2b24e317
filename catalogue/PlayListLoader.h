#pragma once
// Opening a play-list file and reading a folder for one list's document: each is read on a
// worker (PlayListReader, FolderReader) and lands in the document's items in one insert on the
// GUI thread, so that the window keeps answering while a long file or a large folder is read.
//
// The loader works on the document alone. What the view over it must do around a load (its
// count, its status, the focus, the location box, the recent play lists, the folder monitor) it
// asks of the host it is given; that the contents landed goes out as Loaded.
//
// One play-list file and one folder at a time: opening a file cancels the file before it, and
// listing a folder the folder before it, with what waited for that one. A result that arrives
// while some list is busy (an opening, a search, a total being measured) does not land then: a file's
// load waits to run again, a folder's listing waits and lands once no list is busy and the
// update bracket is closed.
//
// A file asked to be opened while a list is busy waits with the loader (WaitToOpen) and is
// handed to the host from the event loop once no list is busy any more, the waiting files of all
// lists in the order they were asked for, one list at a time.

#include "base/UserHost.h"
#include "catalogue/FolderReader.h"
#include "catalogue/PlayListReader.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PlayListDocument;

// What the loader asks of the view over the document.
class PlayListLoaderHost {
public:
    // The view's update bracket is open: a folder's listing waits until it closes.
    virtual bool Updating() const = 0;
    // The document stands empty under the name of the play-list file being opened: the view
    // shows it as a play list (a favourite one when it stood at a favourite of that name), stops
    // watching a folder, takes the count and reports "Opening".
    virtual void FileOpening() = 0;
    // Percent of the file's lines parsed so far.
    virtual void FileProgress(int Percent) = 0;
    // The file was read while another list was busy: the view ends the load as not begun; the
    // loader keeps the file waiting (WaitToOpen).
    virtual void FileLoadPostponed(const QString& File) = 0;
    // No list is busy any more: the view loads File, which waited for that, as it loads any file
    // asked of it.
    virtual void OpenWaitingFile(const QString& File) = 0;
    // The document's items were replaced as a whole: the view takes their count.
    virtual void ItemsReplaced() = 0;
    // The file's items have landed (none when it could not be read): the view focuses the item
    // remembered for the file, puts it first among the recent play lists, shows it in the
    // location box, reports Ready and tells its host that the rows and commands changed.
    virtual void FileLanded(const QString& File) = 0;
    // The document stands empty while Folder is read: the view takes the count and reports
    // "Reading folder".
    virtual void FolderOpening(const QString& Folder) = 0;
    // The folder's items have landed: the view takes the count, focuses the first row, watches
    // the folder as Listing saw it, shows it in the location box, reports Ready and tells its
    // host that the commands changed.
    virtual void FolderLanded(const FolderListing& Listing) = 0;
    // Making the items of a listing failed: the view takes what landed and reports Ready.
    virtual void ListingFailed() = 0;
    // Who is told that a file could not be read, or holds more than a list shows.
    virtual TUserHostLink User() const = 0;

    virtual ~PlayListLoaderHost() = default;
};

class PlayListLoader : public QObject {
    Q_OBJECT
public:
    // The loader keeps its host.
    PlayListLoader(PlayListDocument& Doc, std::unique_ptr<PlayListLoaderHost> Host);
    ~PlayListLoader() override;

    // Empties the document under the name File and reads the file (own format or M3U, by its
    // extension) on a worker; its entries become the items when it is read.
    void OpenFile(QString File);
    // A play-list file is being read.
    bool ReadingFile() const { return FFileReader.Running(); }
    // Forgets the file being read; nothing of it lands.
    void StopFile() { FFileReader.Cancel(); }
    // Keeps File to be opened once no list is busy, after the files other lists waited for
    // before it. A later wait replaces the file in its place; OpenFile drops it, and so does the
    // loader's end.
    void WaitToOpen(const QString& File);
    // The file waiting to be opened; empty when none waits.
    const QString& WaitingFile() const { return FWaitingFile; }

    // Empties the document and lists Folder through Filter on a worker, at most a list's worth
    // of items, sorted once they land.
    void ListFolder(const QString& Folder, const QString& Filter);
    // A folder is being read, or its listing waits to land.
    bool ReadingFolder() const { return FFolderReader.Running() || FWaiting.has_value(); }
    // Runs Then once the folder being read has landed, at once when none is being read; a read
    // that is stopped drops it.
    void WhenListed(std::function<void()> Then);
    // Stops the folder being read, with what waits for it; false when none was.
    bool StopFolder();

signals:
    // The contents have landed: a play-list file's items (also when it could not be read), or a
    // folder's, with what waited for them done. Not for a stopped or postponed load.
    void Loaded();

private:
    void FileRead(const QString& File, bool Read, const QStringList& Lines);
    void FolderRead(const FolderListing& Listing);
    void OpenWaitingFile();
    void DropWaitingFile();

    PlayListDocument& FDoc;
    std::unique_ptr<PlayListLoaderHost> FHostObject;
    PlayListLoaderHost& FHost;
    PlayListReader FFileReader;
    FolderReader FFolderReader;
    // A listing that arrived while a list was busy or the update bracket was open; it lands when
    // FRetry fires and they are not.
    std::optional<FolderListing> FWaiting;
    QTimer FRetry;
    // What runs once the folder's listing has landed (WhenListed).
    std::vector<std::function<void()>> FAfter;
    // The file that waits for no list to be busy, and the loader's place among those that wait:
    // a connection to the busy watch, made when the file began to wait, so that the watch's
    // report reaches the waiting loaders in the order they were asked.
    QString FWaitingFile;
    QMetaObject::Connection FWaitingTurn;
};
