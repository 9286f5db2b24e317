/*
 * Reads a folder's entries, turns them into a sorted snapshot and a filtered, capped listing, and
 * lets FolderReader build that listing on the global thread pool. Start makes a shared Job that
 * both the reader and the worker hold. The worker fills a FolderListing, checking the job's
 * Cancelled flag as it goes, and posts the result back. Deliver emits Finished only if that job is
 * still the reader's current one. Cancel detaches the job and drops the reader's share, while the
 * worker keeps its own share until it ends.
 */
#include "catalogue/FolderReader.h"

#include "catalogue/WorkerJob.h"
#include "platform/files/FileMask.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QThreadPool>

// Folders get size 0, so in a snapshot they differ only by name and time. Stop is asked before
// each advance, so stopping keeps the entries read so far.
std::vector<FolderEntry> ReadFolder(const QString& Folder, const std::function<bool()>& Stop) {
    std::vector<FolderEntry> entries;
    QDirIterator it(Folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        if (Stop && Stop()) break;
        it.next();
        const QFileInfo info = it.fileInfo();
        entries.push_back({info.fileName(), info.isDir(), info.isDir() ? 0 : info.size(),
                           info.lastModified().toMSecsSinceEpoch()});
    }
    return entries;
}

QStringList FolderSnapshot(const std::vector<FolderEntry>& Entries) {
    QStringList names;
    names.reserve(static_cast<qsizetype>(Entries.size()));
    for (const FolderEntry& entry : Entries)
        names.append(entry.Name + u'/' + QString::number(entry.Size) + u'/' +
                     QString::number(entry.Modified));
    names.sort();
    return names;
}

FolderListing ListFolderEntries(const QString& Folder, const QString& Filter, int MaxEntries,
                                const std::function<bool()>& Stop) {
    FolderListing listing;
    listing.Folder = Folder;
    listing.Filter = Filter;
    listing.Exists = QFileInfo(Folder).isDir();
    if (!listing.Exists) return listing;
    const std::vector<FolderEntry> all = ReadFolder(Folder, Stop);
    listing.Snapshot = FolderSnapshot(all);
    // With MaxEntries 3 and two subfolders, only one file gets in. A MaxEntries of zero or less
    // lists nothing.
    const auto full = [&] { return static_cast<int>(listing.Entries.size()) >= MaxEntries; };
    for (const FolderEntry& entry : all)
        if (entry.Folder && !full()) listing.Entries.push_back(entry);
    for (const QString& pattern : SplitFileFilter(Filter)) {
        const FileMask mask(pattern);
        for (const FolderEntry& entry : all) {
            // Stop is asked only in the file pass; the folder pass runs over entries already read.
            if (full() || (Stop && Stop())) return listing;
            if (!entry.Folder && mask.Matches(entry.Name)) listing.Entries.push_back(entry);
        }
    }
    return listing;
}

// What the worker reads, beside what every worker shares with its owner.
struct FolderReader::Job : WorkerJob<FolderReader> {
    QString Folder;
    QString Filter;
    int MaxEntries = 0;
};

FolderReader::FolderReader(QObject* Parent) : QObject(Parent) {}

FolderReader::~FolderReader() {
    Cancel();
}

void FolderReader::Cancel() {
    if (!FJob) return;
    FJob->Detach();
    FJob.reset();
}

QString FolderReader::Folder() const {
    return FJob ? FJob->Folder : QString();
}

void FolderReader::Start(const QString& Folder, const QString& Filter, int MaxEntries) {
    Cancel();
    auto job = std::make_shared<Job>();
    job->Folder = Folder;
    job->Filter = Filter;
    job->MaxEntries = MaxEntries;
    job->Owner = this;
    FJob = job;
    // The lambda holds its own copy of the shared pointer, so the job outlives a Cancel that drops
    // FJob.
    QThreadPool::globalInstance()->start([job] { Read(job); });
}

void FolderReader::Read(const std::shared_ptr<Job>& Work) {
    FolderListing listing;
    try {
        listing = ListFolderEntries(Work->Folder, Work->Filter, Work->MaxEntries,
                                    [&Work] { return Work->Cancelled.load(); });
    } catch (const std::exception&) {
        // Nothing leaves the worker thread as an exception: a folder that could not be read is
        // shown as one that is gone.
        listing = FolderListing();
        listing.Folder = Work->Folder;
        listing.Filter = Work->Filter;
    }
    Work->Post([Work, listing = std::move(listing)](FolderReader* Owner) {
        Owner->Deliver(Work, listing);
    });
}

void FolderReader::Deliver(const std::shared_ptr<Job>& Done, const FolderListing& Listing) {
    // A read cancelled or replaced after its result was posted.
    if (Done != FJob) return;
    // FJob is reset before the emit, so a handler that calls Start keeps its new job, and
    // Running() already reads false inside the handler.
    FJob.reset();
    emit Finished(Listing);
}
