#pragma once
// Reads a folder for a folder view on a worker thread, so that the window keeps answering while a
// folder of many thousands of files is read. The reader knows nothing of lists: it hands back the
// names the view lists, in the order it lists them, and leaves making the items of them to the
// list that started it, on the thread the reader lives in.
//
// One read at a time: Start cancels the read before it, and so do Cancel and the reader's
// destruction. A cancelled read's result never arrives; the worker stops at its next entry and
// drops what it read.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// One entry of a folder, as the folder monitor compares it: what can change without its name is
// its size and time.
struct FolderEntry {
    QString Name;
    bool Folder = false;
    qint64 Size = 0;
    qint64 Modified = 0;
};

// Every entry of Folder but "." and "..", hidden and system entries (pipes, devices, links to
// nothing) included, in the order the file system gives them. Links count as what they lead to.
// Stop, when given, is asked before each entry: reading ends early when it answers true.
std::vector<FolderEntry> ReadFolder(const QString& Folder, const std::function<bool()>& Stop = {});

// The names, sizes and times of Entries in one sorted list, which two reads compare to see
// whether the folder changed in anything the view shows.
QStringList FolderSnapshot(const std::vector<FolderEntry>& Entries);

// What a folder view shows of a folder.
struct FolderListing {
    // The folder, as the read was started for it.
    QString Folder;
    // The filter the files were matched against.
    QString Filter;
    // Whether it was a folder when read; nothing else is filled otherwise.
    bool Exists = false;
    // The subfolders first, in the order the file system gives them, then for each pattern of
    // the filter the files that match it (a file two patterns match comes twice), at most
    // MaxEntries in all.
    std::vector<FolderEntry> Entries;
    // FolderSnapshot of every entry of the folder, listed or not.
    QStringList Snapshot;
};

// The listing of Folder through Filter ("*.mp3;*.wav;"), as FolderListing describes it; Stop as
// for ReadFolder.
FolderListing ListFolderEntries(const QString& Folder, const QString& Filter, int MaxEntries,
                                const std::function<bool()>& Stop = {});

class FolderReader : public QObject {
    Q_OBJECT
public:
    explicit FolderReader(QObject* Parent = nullptr);
    ~FolderReader() override;

    // Starts listing Folder through Filter, at most MaxEntries entries.
    void Start(const QString& Folder, const QString& Filter, int MaxEntries);
    // Forgets the read in progress; nothing of it arrives any more.
    void Cancel();
    // A read was started and has neither finished nor been cancelled.
    bool Running() const { return FJob != nullptr; }
    // The folder being read; empty when none is.
    QString Folder() const;

signals:
    // The read ended; emitted on the reader's thread.
    void Finished(const FolderListing& Listing);

private:
    struct Job;
    // The worker's side of a read; the reader lets go of it when the read ends or is cancelled.
    std::shared_ptr<Job> FJob;
    static void Read(const std::shared_ptr<Job>& Work);
    void Deliver(const std::shared_ptr<Job>& Done, const FolderListing& Listing);
};
