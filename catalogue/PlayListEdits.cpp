#include "catalogue/PlayListEdits.h"

#include "base/ZRTools.h"
#include "catalogue/PlayListDocument.h"
#include "platform/files/FileMask.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <cmath>

namespace {

struct ContentKey {
    QString FileName;
    int CDID;
    int Track;
    bool operator==(const ContentKey&) const = default;
};

size_t qHash(const ContentKey& Key, size_t Seed = 0) {
    return qHashMulti(Seed, Key.FileName, Key.CDID, Key.Track);
}

} // namespace

bool PlayListEdits::Tell(int Status, const QString& Info, int Progress, bool ShowMsg) {
    TTAVListOwner* owner = FDoc.Owner();
    if (!owner) return true;
    const QPointer<PlayListDocument> self(&FDoc);
    owner->SetStatus(Status, Info, Progress, ShowMsg);
    return !self.isNull();
}

void PlayListEdits::Report(int Status, const QString& Info, int Progress, bool ShowMsg) {
    if (!Tell(Status, Info, Progress, ShowMsg)) Abort();
}

bool PlayListEdits::CancelRequested() const {
    return FDoc.Owner() && FDoc.Owner()->CancelRequested();
}

// --- Sorting ---------------------------------------------------------------------------------

void PlayListEdits::Sort(int Column) {
    SetSortAscending(!SortAscending());
    FDoc.List()->SetSort(Column, SortAscending());
}

// --- Adding ----------------------------------------------------------------------------------

void PlayListEdits::FindFiles(const QString& Path, QStringList* Files) {
    if (!Files) return;
    const QPointer<PlayListDocument> self(&FDoc);
    Report(stSearching, QString(), -1);
    // Nothing of the document is touched once it went: its last report ends it.
    const auto ready = qScopeGuard([this, self] {
        if (self) Tell(stReady, QString(), -1, true);
    });
    Files->clear();
    const qsizetype slash = Path.lastIndexOf(u'/');
    if (slash < 0) return;
    const QString folder = IncludeTrailingBackslash(Path.left(slash));
    for (const QString& pattern : Path.mid(slash + 1).split(u';', Qt::SkipEmptyParts)) {
        if (CancelRequested()) break;
        if (!SearchTree(folder, FileMask(pattern.trimmed()), *Files)) break;
    }
}

bool PlayListEdits::SearchTree(const QString& Folder, const FileMask& Mask, QStringList& Files) {
    Report(stSearching, Folder, -1);
    QStringList folders;
    QDirIterator it(Folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        if (CancelRequested() || Files.size() >= kMaxCreatedItems) return false;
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
        if (CancelRequested()) return false;
        if (!SearchTree(Folder + name + u'/', Mask, Files)) return false;
    }
    return true;
}

void PlayListEdits::AddFolder(const QString& Folder, const QString& Filter, int Index) {
    const QPointer<PlayListDocument> self(&FDoc);
    QStringList files;
    FindFiles(IncludeTrailingBackslash(Folder) + Filter, &files);
    if (!self) Abort();
    TTAVList* list = FDoc.List();
    for (const QString& file : std::as_const(files)) {
        if (list->Count() >= kMaxCreatedItems) break;
        list->AddObject(mtFile, -1, false, file, -1, -1, Index > list->Count() ? -1 : Index);
    }
}

void PlayListEdits::AddPath(const QString& Path, const QString& Filter, int Index) {
    if (!QDir::isAbsolutePath(Path)) return;
    const QFileInfo info(Path);
    if (info.isDir()) {
        AddFolder(Path, Filter, -1);
    } else if (info.exists()) {
        TTAVList* list = FDoc.List();
        list->AddObject(mtFile, -1, false, Path, -1, -1, Index > list->Count() ? -1 : Index);
    }
}

void PlayListEdits::AddItems(const std::vector<TTAVObjectRef>& Items, int Index,
                             const std::function<QString()>& Filter, bool ShowMsg) {
    TTAVList* list = FDoc.List();
    const int total = static_cast<int>(Items.size());
    // Inserting each at the same place from the last to the first keeps the items' order.
    const bool append = Index < 0;
    int added = 0;
    for (int n = 0; n < total; ++n) {
        TTAVObject* item = Items[static_cast<size_t>(append ? n : total - 1 - n)].get();
        if (item->Kind == mtFolder) {
            AddFolder(item->FileName, Filter(), -1);
        } else {
            // Pumps may have shortened the list: the place is kept within it.
            const int at = append || Index >= list->Count() ? -1 : Index;
            list->AddObjectFrom(item, at);
        }
        ++added;
        Report(stAdding, QString(), static_cast<int>(std::lround(added * 100.0 / total)), ShowMsg);
    }
}

// --- Removing --------------------------------------------------------------------------------

std::vector<int> PlayListEdits::DuplicateRows() const {
    const TTAVList* list = FDoc.List();
    // An item goes when an equal one stands before it, so the first of each kind stays.
    std::vector<int> duplicates;
    QSet<ContentKey> seen;
    for (int i = 0; i < list->Count(); ++i) {
        const TTAVObject* item = list->GetItem(i);
        const ContentKey key{item->FileName, item->CDID, item->Track};
        if (seen.contains(key))
            duplicates.push_back(i);
        else
            seen.insert(key);
    }
    return duplicates;
}

std::vector<int> PlayListEdits::MissingFileRows() const {
    const TTAVList* list = FDoc.List();
    std::vector<int> missing;
    for (int i = 0; i < list->Count(); ++i) {
        const TTAVObject* item = list->GetItem(i);
        if (item->Kind == mtFile && !QFileInfo::exists(item->FileName)) missing.push_back(i);
    }
    return missing;
}

void PlayListEdits::DeleteRows(const std::vector<int>& Rows) {
    TTAVList* list = FDoc.List();
    for (auto n = Rows.rbegin(); n != Rows.rend(); ++n)
        list->Delete(*n);
}
