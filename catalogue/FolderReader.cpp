#include "catalogue/FolderReader.h"

#include "platform/files/FileMask.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>
#include <atomic>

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
    const auto full = [&] { return static_cast<int>(listing.Entries.size()) >= MaxEntries; };
    for (const FolderEntry& entry : all)
        if (entry.Folder && !full()) listing.Entries.push_back(entry);
    for (const QString& pattern : SplitFileFilter(Filter)) {
        const FileMask mask(pattern);
        for (const FolderEntry& entry : all) {
            if (full() || (Stop && Stop())) return listing;
            if (!entry.Folder && mask.Matches(entry.Name)) listing.Entries.push_back(entry);
        }
    }
    return listing;
}

// What the worker and the reader share. The reader is reached only under the lock, and only
// through events posted to it, so that a reader destroyed meanwhile is never touched: its
// Cancel takes the lock and clears Owner, and Qt drops the events posted to an object that goes.
struct FolderReader::Job {
    QString Folder;
    QString Filter;
    int MaxEntries = 0;
    std::atomic_bool Cancelled{false};
    QMutex Lock;
    FolderReader* Owner = nullptr;
};

FolderReader::FolderReader(QObject* Parent) : QObject(Parent) {}

FolderReader::~FolderReader() {
    Cancel();
}

void FolderReader::Cancel() {
    if (!FJob) return;
    FJob->Cancelled = true;
    {
        const QMutexLocker locker(&FJob->Lock);
        FJob->Owner = nullptr;
    }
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
    const QMutexLocker locker(&Work->Lock);
    if (!Work->Owner || Work->Cancelled) return;
    FolderReader* owner = Work->Owner;
    QMetaObject::invokeMethod(
        owner,
        [owner, Work, listing = std::move(listing)] { owner->Deliver(Work, listing); },
        Qt::QueuedConnection);
}

void FolderReader::Deliver(const std::shared_ptr<Job>& Done, const FolderListing& Listing) {
    // A read cancelled or replaced after its result was posted.
    if (Done != FJob) return;
    FJob.reset();
    emit Finished(Listing);
}
