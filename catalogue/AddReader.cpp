#include "catalogue/AddReader.h"

#include "base/ZRTools.h"
#include "catalogue/WorkerJob.h"
#include "platform/files/FileMask.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QThreadPool>
#include <atomic>

namespace {

struct TreeSearch {
    const FileMask& Mask;
    int MaxFiles;
    QStringList& Files;
    const std::function<void(const QString&)>& Entered;
    const std::function<bool()>& Stop;

    bool Stopped() const { return Stop && Stop(); }

    // The tree below Folder; false once the search must stop.
    bool Search(const QString& Folder) {
        if (Entered) Entered(Folder);
        QStringList folders;
        QDirIterator it(Folder,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            if (Stopped() || Files.size() >= MaxFiles) return false;
            it.next();
            const QFileInfo info = it.fileInfo();
            if (info.isDir()) {
                // A link to a folder can lead back up the tree, or anywhere.
                if (!info.isSymLink()) folders.append(info.fileName());
            } else if (Mask.Matches(info.fileName())) {
                Files.append(Folder + info.fileName());
            }
        }
        for (const QString& name : std::as_const(folders)) {
            if (Stopped()) return false;
            if (!Search(Folder + name + u'/')) return false;
        }
        return true;
    }
};

} // namespace

void SearchFileTree(const QString& Path, int MaxFiles, QStringList& Files,
                    const std::function<void(const QString& Folder)>& Entered,
                    const std::function<bool()>& Stop) {
    const qsizetype slash = Path.lastIndexOf(u'/');
    if (slash < 0) return;
    const QString folder = IncludeTrailingBackslash(Path.left(slash));
    for (const QString& pattern : Path.mid(slash + 1).split(u';', Qt::SkipEmptyParts)) {
        if (Stop && Stop()) return;
        const FileMask mask(pattern.trimmed());
        if (!TreeSearch{mask, MaxFiles, Files, Entered, Stop}.Search(folder)) return;
    }
}

// What the worker searches, beside what every worker shares with its owner.
struct AddReader::Job : WorkerJob<AddReader> {
    std::vector<AddSearch> Searches;
    int MaxFiles = 0;
    // A report of the folder searched waits to be taken: the next one is not posted before, so
    // that a tree of many folders does not flood the owner's thread.
    std::atomic_bool Reporting{false};
};

AddReader::AddReader(QObject* Parent) : QObject(Parent) {}

AddReader::~AddReader() {
    Cancel();
}

void AddReader::Cancel() {
    if (!FJob) return;
    FJob->Detach();
    FJob.reset();
}

void AddReader::Start(std::vector<AddSearch> Searches, int MaxFiles) {
    Cancel();
    auto job = std::make_shared<Job>();
    job->Searches = std::move(Searches);
    job->MaxFiles = MaxFiles;
    job->Owner = this;
    FJob = job;
    QThreadPool::globalInstance()->start([job] { Search(job); });
}

void AddReader::Search(const std::shared_ptr<Job>& Work) {
    const auto entered = [&Work](const QString& Folder) {
        if (Work->Reporting.exchange(true)) return;
        Work->Post([Work, Folder](AddReader* Owner) {
            Work->Reporting = false;
            // Not after the search was cancelled.
            if (Owner->FJob == Work) emit Owner->Searching(Folder);
        });
    };
    const std::function<bool()> stop = [&Work] { return Work->Cancelled.load(); };
    std::vector<AddFound> found;
    found.reserve(Work->Searches.size());
    try {
        for (const AddSearch& search : Work->Searches) {
            if (Work->Cancelled) return;
            AddFound one;
            const QFileInfo info(search.Path);
            if (search.Tree || (QDir::isAbsolutePath(search.Path) && info.isDir())) {
                one.What = AddFound::Tree;
                SearchFileTree(IncludeTrailingBackslash(search.Path) + search.Filter,
                               Work->MaxFiles, one.Files, entered, stop);
            } else if (QDir::isAbsolutePath(search.Path) && info.exists()) {
                one.What = AddFound::File;
                one.RegularFile = info.isFile();
                one.Files.append(search.Path);
            }
            found.push_back(std::move(one));
        }
    } catch (const std::exception&) {
        // Nothing leaves the worker thread as an exception: what could not be searched adds
        // nothing.
        found.resize(Work->Searches.size());
    }
    if (Work->Cancelled) return;
    Work->Post([Work, found = std::move(found)](AddReader* Owner) { Owner->Deliver(Work, found); });
}

void AddReader::Deliver(const std::shared_ptr<Job>& Done, const std::vector<AddFound>& Found) {
    // A search cancelled or replaced after its result was posted.
    if (Done != FJob) return;
    FJob.reset();
    emit Finished(Found);
}
