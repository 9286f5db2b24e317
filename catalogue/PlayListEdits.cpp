/*
 * Sorting, adding and removing of a document's items, all done on the shown list FDoc.List().
 * Adding goes either through FindFiles, which searches a folder tree on the calling thread, or
 * through LandAdd, which places what a worker already found as an AddPlan describes. Removing is
 * done in two steps: DuplicateRows or MissingFileRows picks the rows, then DeleteRows deletes
 * them. Status goes to the document's owner through Report, and the tree search polls
 * CancelRequested between folders.
 */
#include "catalogue/PlayListEdits.h"

#include "base/ZRTools.h"
#include "catalogue/PlayListDocument.h"
#include "catalogue/AddReader.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <cmath>

namespace {

// Two items count as duplicates when these three fields match; the kind, length and played mark
// are not compared.
struct ContentKey {
    QString FileName;
    int CDID;
    int Track;
    bool operator==(const ContentKey&) const = default;
};

// QSet finds this hash by argument-dependent lookup; it mixes the same three fields that
// operator== compares, so equal keys hash equal.
size_t qHash(const ContentKey& Key, size_t Seed = 0) {
    return qHashMulti(Seed, Key.FileName, Key.CDID, Key.Track);
}

} // namespace

void PlayListEdits::Report(int Status, const QString& Info, int Progress, bool ShowMsg) {
    if (TTAVListOwner* owner = FDoc.Owner()) owner->SetStatus(Status, Info, Progress, ShowMsg);
}

bool PlayListEdits::CancelRequested() const {
    return FDoc.Owner() && FDoc.Owner()->CancelRequested();
}

// --- Sorting ---------------------------------------------------------------------------------

void PlayListEdits::Sort(int Column) {
    // The direction flips on every call, whatever the column, so sorting by one column and then by
    // another also reverses the order.
    SetSortAscending(!SortAscending());
    FDoc.List()->SetSort(Column, SortAscending());
}

// --- Adding ----------------------------------------------------------------------------------

void PlayListEdits::FindFiles(const QString& Path, QStringList* Files) {
    if (!Files) return;
    Report(stSearching, QString(), -1);
    // The guard reports stReady on every way out, including a cancelled or empty search.
    const auto ready = qScopeGuard([this] { Report(stReady, QString(), -1); });
    Files->clear();
    SearchFileTree(
        Path, kMaxCreatedItems, *Files,
        [this](const QString& Folder) { Report(stSearching, Folder, -1); },
        [this] { return CancelRequested(); });
}

void PlayListEdits::AddFolder(const QString& Folder, const QString& Filter, int Index) {
    QStringList files;
    FindFiles(IncludeTrailingBackslash(Folder) + Filter, &files);
    TTAVList* list = FDoc.List();
    for (const QString& file : std::as_const(files)) {
        if (list->Count() >= kMaxCreatedItems) break;
        // An Index past the current count, like -1, adds at the end.
        list->AddObject(mtFile, -1, false, file, -1, -1, Index > list->Count() ? -1 : Index);
    }
}

void PlayListEdits::AddPath(const QString& Path, const QString& Filter, int Index) {
    // A relative path adds nothing.
    if (!QDir::isAbsolutePath(Path)) return;
    const QFileInfo info(Path);
    if (info.isDir()) {
        // A folder's files always go at the end; Index is ignored for them.
        AddFolder(Path, Filter, -1);
    } else if (info.exists()) {
        TTAVList* list = FDoc.List();
        list->AddObject(mtFile, -1, false, Path, -1, -1, Index > list->Count() ? -1 : Index);
    }
}

void PlayListEdits::AppendFiles(const QStringList& Files) {
    TTAVList* list = FDoc.List();
    for (const QString& file : Files) {
        if (list->Count() >= kMaxCreatedItems) break;
        list->AddObject(mtFile, -1, false, file, -1, -1, -1);
    }
}

void PlayListEdits::LandAdd(const AddPlan& Plan, const std::vector<AddFound>& Found) {
    TTAVList* list = FDoc.List();
    // A step whose Search is outside Found gets an empty shared AddFound, so it adds nothing.
    const auto found = [&Found](const AddPlan::Step& Step) -> const AddFound& {
        static const AddFound nothing;
        return Step.Search >= 0 && Step.Search < static_cast<int>(Found.size())
                   ? Found[static_cast<size_t>(Step.Search)]
                   : nothing;
    };
    const int total = static_cast<int>(Plan.Steps.size());
    if (Plan.FromList) {
        // Inserting each at the same place from the last to the first keeps the items' order; a
        // folder's files go at the end.
        const bool append = Plan.Index < 0;
        for (int n = 0; n < total; ++n) {
            // With Index 2 and steps A, B, C, the loop inserts C, then B, then A at row 2, leaving
            // A, B, C at rows 2 to 4.
            const AddPlan::Step& step = Plan.Steps[static_cast<size_t>(append ? n : total - 1 - n)];
            if (step.Item) {
                // This is worked out again for each step, because the list grows and an Index past
                // its end means the end.
                const int at = append || Plan.Index >= list->Count() ? -1 : Plan.Index;
                const TTAVObject* item = step.Item.get();
                list->AddObject(item->Kind, item->Length, step.Played, item->FileName, item->CDID,
                                item->Track, at);
            } else {
                AppendFiles(found(step).Files);
            }
        }
        return;
    }
    // The named files keep their order at the place; a folder's files go at the end.
    int at = Plan.Index;
    for (const AddPlan::Step& step : Plan.Steps) {
        const AddFound& each = found(step);
        if (each.What == AddFound::Tree) {
            AppendFiles(each.Files);
        } else if (each.What == AddFound::File && !each.Files.isEmpty()) {
            const int before = list->Count();
            list->AddObject(mtFile, -1, false, each.Files.first(), -1, -1,
                            at > list->Count() ? -1 : at);
            // Moving the place on by the number of rows actually added keeps the next named file
            // after this one. With at 3 and one row added, at becomes 4. If the list is full,
            // nothing is added and the place stays.
            if (at >= 0 && each.RegularFile) at += list->Count() - before;
        }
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
    // Deleting from the last row backwards keeps the lower row numbers valid. With rows {1, 3},
    // row 3 goes first, then row 1.
    for (auto n = Rows.rbegin(); n != Rows.rend(); ++n)
        list->Delete(*n);
}
