// Editing a list's items: sorting, adding items of another list, files and folder trees, moving
// the selection, removing items, and dragging items within a list and between lists.
#include "catalogue/views/PlayList.h"

#include "base/ZRTools.h"
#include "catalogue/Entry.h"
#include "catalogue/PlayListEdits.h"
#include "catalogue/views/PlayListModel.h"
#include "catalogue/views/PlayListWidgetHosts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QScopeGuard>
#include <QUrl>
#include <algorithm>
#include <vector>

namespace {

// Adding shows its status text from this many items on; removing and rearranging from the other.
constexpr int kAddingMsgThreshold = 30;
constexpr int kRemovingMsgThreshold = 100;

} // namespace

// --- Sorting ---------------------------------------------------------------------------------

void TPlayList::SortByColumn(int Column) {
    if (AnyListBusy() || Column < 0 || Column > kShuffleColumn) return;
    ShowStatus({.Status = stSorting, .Info = QString(), .Progress = -1, .ShowMsg = true});
    const auto ready = qScopeGuard(
        [this] { ShowStatus({.Status = stReady, .Info = QString(), .Progress = -1}); });
    PlayListEdits(*FDoc).Sort(Column);
    RepaintView();
}

void TPlayList::ColClick(int Column) {
    const QPointer<TPlayList> self(this);
    TColumnPlayList::ColClick(Column);
    if (self) SortByColumn(Column);
}

// --- Adding ----------------------------------------------------------------------------------

void TPlayList::AddItemsFromPL(TPlayList* Source, bool All, int Index) {
    if (AnyListBusy() || Adding() || !Source || Source->IsVirtual() || Source->GetCount() == 0 ||
        !IsPlayListLocation(GetLocation()))
        return;
    // What is added is chosen now and held: the source may change before a folder's files are
    // found.
    AddPlan plan;
    plan.FromList = true;
    const TTAVList* from = Source->GetList();
    for (int i = 0; i < from->Count(); ++i) {
        if (!All && !Source->ItemSelected(i)) continue;
        TTAVObject* item = from->GetItem(i);
        if (item->Kind == mtFolder) {
            // A folder adds the files its list would show.
            plan.Steps.push_back({.Item = {},
                                  .Played = false,
                                  .Search = static_cast<int>(plan.Searches.size())});
            plan.Searches.push_back(
                {.Path = item->FileName, .Filter = Source->Filter(), .Tree = true});
        } else {
            plan.Steps.push_back(
                {.Item = TTAVObjectRef(item), .Played = item->GetPlayed(), .Search = -1});
        }
    }
    if (!All && plan.Steps.empty())
        throw EPlayListError(
            QStringLiteral("TPlayList.AddItemsFromPL -> AddItem: Source.SelCount equals zero"));
    plan.Index = Index > GetList()->Count() ? -1 : Index;
    const bool showMsg = static_cast<int>(plan.Steps.size()) > kAddingMsgThreshold;
    StartAdd(
        std::move(plan), Source,
        StatusReport{.Status = stAdding, .Info = QString(), .Progress = -1, .ShowMsg = showMsg});
}

void TPlayList::AddFiles(const QStringList& Files, int Index) {
    if (AnyListBusy() || Adding() || !IsPlayListLocation(GetLocation())) return;
    AddPlan plan;
    plan.Index = Index;
    for (const QString& path : Files) {
        plan.Steps.push_back(
            {.Item = {}, .Played = false, .Search = static_cast<int>(plan.Searches.size())});
        plan.Searches.push_back({.Path = path, .Filter = Filter(), .Tree = false});
    }
    // The status tells of a search once the worker enters a folder: a drop of files alone shows
    // none.
    StartAdd(std::move(plan), nullptr, std::nullopt);
}

bool TPlayList::Adding() const {
    return FAdder && FAdder->Adding();
}

void TPlayList::StartAdd(AddPlan Plan, TPlayList* Source,
                         const std::optional<StatusReport>& Report) {
    // A handler of the report may stop the add (Esc) before anything of it lands.
    FAdder->Start(std::move(Plan), Source, [this, Report] {
        if (Report) ShowStatus(*Report);
    });
}

void TPlayList::StopAdd() {
    FAdder->Stop();
}

void TPlayList::AdderHost::Searching(const QString& Folder) {
    FList.ShowStatus({.Status = stSearching, .Info = Folder, .Progress = -1, .ShowMsg = true});
}

bool TPlayList::AdderHost::TakesItems() const {
    return IsPlayListLocation(FList.GetLocation());
}

void TPlayList::AdderHost::Landed(QObject* Source) {
    if (auto* source = qobject_cast<TPlayList*>(Source)) {
        const FetchSuspension suspension(source);
        source->ClearItemMarks();
    }
    FList.UpdateItems();
}

void TPlayList::AdderHost::AddEnded(bool Stopped) {
    if (!Stopped) FList.FCancelRequested = false;
    if (FList.FStatus != stReady)
        FList.ShowStatus({.Status = stReady, .Info = QString(), .Progress = -1});
    emit FList.Added();
}

void TPlayList::AddPath(const QString& Path, int Index, bool Update) {
    if (!IsPlayListLocation(GetLocation()) || !QDir::isAbsolutePath(Path)) return;
    PlayListEdits(*FDoc).AddPath(Path, Filter(), Index);
    if (Update) UpdateItems();
}

void TPlayList::AddFolder(const QString& Folder, const QString& Filter, int Index) {
    PlayListEdits(*FDoc).AddFolder(Folder, Filter, Index);
}

void TPlayList::FindFiles(const QString& Path, QStringList* Files) {
    PlayListEdits(*FDoc).FindFiles(Path, Files);
}

// --- Moving the selection --------------------------------------------------------------------

void TPlayList::MoveSelectionDown() {
    MoveSelection(1);
}

void TPlayList::MoveSelectionUp() {
    MoveSelection(-1);
}

void TPlayList::MoveSelection(int Step) {
    if (AnyListBusy() || IsEditing() || IsVirtual()) return;
    TTAVList* list = GetList();
    const int count = list->Count();
    int focus = GetItemIndex();
    bool moved = false;
    {
        const FetchSuspension suspension(this);
        // From the end the items move towards, so that no item moves twice.
        for (int k = 0; k < count; ++k) {
            const int i = Step > 0 ? count - 1 - k : k;
            if (!ItemSelected(i)) continue;
            if (i + Step < 0 || i + Step >= count) break;
            list->Move(i, i + Step);
            SetItemSelected(i, false);
            SetItemSelected(i + Step, true);
            focus = i;
            moved = true;
        }
    }
    UpdateItems();
    if (moved) SetItemIndex(focus + Step);
    DoInfoChange();
    DoChangeButtonStatus();
}

// --- Removing --------------------------------------------------------------------------------

void TPlayList::SetRemoving(bool Value) {
    Removing = Value;
    if (!Value) DoChangeButtonStatus();
}

void TPlayList::RemoveItems(bool All, bool Force) {
    if (AnyListBusy() || IsVirtual()) return;
    TTAVList* list = GetList();
    const int selected = SelCount();
    if (!(Force || IsPlayListLocation(GetLocation())) || !(All || selected > 0) ||
        list->Count() == 0)
        return;
    const bool showMsg =
        All ? list->Count() > kRemovingMsgThreshold : selected > kRemovingMsgThreshold;
    ShowStatus({.Status = stRemoving, .Info = QString(), .Progress = -1, .ShowMsg = showMsg});
    list->BeginUpdate();
    SetRemoving(true);
    SetFetchSuspended(true);
    // Remove All empties the list for good: nothing of a long file's unshown entries is left
    // for a save. Removing rows leaves room for them instead.
    if (All) FDoc->ForgetUnreadEntries();
    const auto finish = qScopeGuard([this, list, All] {
        if (!All) FDoc->TakeUnreadEntries();
        ShowStatus({.Status = stReady, .Info = QString(), .Progress = -1});
        list->EndUpdate();
        SetFetchSuspended(false);
        SetRemoving(false);
        UpdateItems();
    });
    // Inside the item list's bracket the view keeps its rows, so the selection states still
    // describe the rows as they were; going from the end, no deletion moves an unvisited row.
    if (All || selected > 1) {
        const int count = list->Count();
        for (int n = count - 1; n >= 0; --n) {
            if (All || ItemSelected(n)) list->Delete(n);
            ShowStatus({.Status = stRemoving,
                        .Info = QString(),
                        .Progress = 100 - Progress(n, count),
                        .ShowMsg = showMsg});
        }
        SelectNone();
    } else {
        for (int n = 0; n < list->Count(); ++n)
            if (ItemSelected(n)) {
                list->Delete(n);
                break;
            }
    }
}

void TPlayList::RemoveAll() {
    RemoveItems(true, false);
}

bool TPlayList::RemoveItem(int Index) {
    if (IsVirtual() || !IsValidIndex(Index) || Index >= ListModel()->rowCount()) return false;
    {
        const FetchSuspension suspension(this);
        SelectNone();
        SetItemSelected(Index, true);
        SetItemIndex(Index);
    }
    RemoveItems(false, false);
    return true;
}

void TPlayList::RemoveDuplicates() {
    if (AnyListBusy() || !IsPlayListLocation(GetLocation())) return;
    DeleteRows(PlayListEdits(*FDoc).DuplicateRows());
}

void TPlayList::RemoveMissingFiles() {
    if (AnyListBusy() || !IsPlayListLocation(GetLocation())) return;
    DeleteRows(PlayListEdits(*FDoc).MissingFileRows());
}

void TPlayList::DeleteRows(const std::vector<int>& Rows) {
    SetRemoving(true);
    const QPointer<TPlayList> self(this);
    const auto finish = qScopeGuard([self] {
        if (!self) return;
        self->FDoc->TakeUnreadEntries();
        self->SetRemoving(false);
        self->UpdateItems();
    });
    PlayListEdits(*FDoc).DeleteRows(Rows);
}

// --- Dragging --------------------------------------------------------------------------------

TPlayList* TPlayList::DragSourceList(const QMimeData* Data) {
    return ListOf(PlayListDocument::DragSource(Data));
}

QStringList TPlayList::DroppedFiles(const QMimeData* Data) {
    QStringList files;
    if (!Data || !Data->hasUrls()) return files;
    for (const QUrl& url : Data->urls()) {
        const QString path = url.toLocalFile();
        if (url.isLocalFile() && QDir::isAbsolutePath(path)) files.append(path);
    }
    return files;
}

bool TPlayList::CanDropData(const QMimeData* Data, int X, int Y) const {
    if (!Data) return false;
    // Items of another run of the program come as the files they name.
    if (TPlayList* source = DragSourceList(Data)) return CanDrop(source, X, Y);
    return IsPlayListLocation(GetLocation()) && !DroppedFiles(Data).isEmpty();
}

void TPlayList::DragOver(QObject* Source, const QMimeData* Data, QPoint Pos, TDragState State,
                         bool& Accept) {
    TColumnPlayList::DragOver(Source, Data, Pos, State, Accept);
    int row = -1;
    if (State != dsDragLeave && Data) {
        Accept = CanDropData(Data, Pos.x(), Pos.y());
        int column = -1;
        if (Accept && DragSourceList(Data)) SubItemHitTest(Pos.x(), Pos.y(), row, column);
    }
    if (row == FDropRow) return;
    if (FDropRow >= 0 && FDropRow < ListModel()->rowCount()) SetItemDropHilited(FDropRow, false);
    FDropRow = row;
    if (row >= 0) SetItemDropHilited(row, true);
}

void TPlayList::DragDrop(QObject* Source, const QMimeData* Data, QPoint Pos) {
    const QPointer<TPlayList> self(this);
    TColumnPlayList::DragDrop(Source, Data, Pos);
    if (!self) return;
    if (FDropRow >= 0 && FDropRow < ListModel()->rowCount()) SetItemDropHilited(FDropRow, false);
    FDropRow = -1;
    if (!CanDropData(Data, Pos.x(), Pos.y())) return;
    if (TPlayList* source = DragSourceList(Data)) {
        int row = -1;
        int column = -1;
        SubItemHitTest(Pos.x(), Pos.y(), row, column);
        DropItems(source, row);
    } else {
        AddFiles(DroppedFiles(Data), -1);
    }
}

void TPlayList::DropItems(TPlayList* Source, int Target) {
    const TLocationKind mine = GetLocation();
    const bool bothFolders =
        Source != this && IsFolderLocation(mine) && IsFolderLocation(Source->GetLocation());
    if (IsValidIndex(Target)) {
        const TTAVObject* item = GetList()->GetItem(Target);
        if (item->Kind == mtFolder)
            Source->MoveSelectionTo(item->FileName, this);
        else if (Source == this)
            RearrangeItems(Target);
        else if (IsPlayListLocation(mine))
            AddItemsFromPL(Source, false, Target);
        else if (bothFolders)
            Source->MoveSelectionTo(FileName(), this);
    } else if (IsPlayListLocation(mine)) {
        AddItemsFromPL(Source, false, -1);
    } else if (bothFolders) {
        Source->MoveSelectionTo(FileName(), this);
    }
}

void TPlayList::RearrangeItems(int Target) {
    TTAVList* list = GetList();
    const int selected = SelCount();
    if (AnyListBusy() || selected == 0 || list->Count() == 0 || !IsValidIndex(Target) ||
        ItemSelected(Target))
        return;
    const auto finish = qScopeGuard([this] {
        {
            const FetchSuspension suspension(this);
            ClearItemMarks();
        }
        UpdateItems();
        DoInfoChange();
        DoChangeButtonStatus();
    });
    ShowStatus({.Status = stRearranging,
                .Info = QString(),
                .Progress = -1,
                .ShowMsg = selected > kRemovingMsgThreshold});
    SetFetchSuspended(true);
    const auto ready = qScopeGuard([this] {
        SetFetchSuspended(false);
        ShowStatus({.Status = stReady, .Info = QString(), .Progress = -1});
    });
    // Taken out from the bottom up, each held by a reference of its own.
    const int focus = GetItemIndex();
    std::vector<TTAVObjectRef> taken;
    for (int i = list->Count() - 1; i >= 0; --i)
        if (ItemSelected(i)) {
            taken.emplace_back(list->GetItem(i));
            list->Delete(i);
        }
    SelectNone();
    // The place counts rows as they were; the items removed above it shift it up. Items taken
    // from both sides of the target can put it outside the list, which holds them all anyway.
    int place = focus < Target ? Target - static_cast<int>(taken.size()) : Target;
    place = std::clamp(place, 0, list->Count());
    // The bottom item first, each at the same place, keeps their order.
    for (const TTAVObjectRef& item : taken)
        list->Insert(place, item.get());
    for (int i = 0; i < static_cast<int>(taken.size()); ++i)
        SetItemSelected(place + i, true);
}
