// What a play list's view counts and shows: the item count from the location, refreshing the
// current location, going up one level, the path and the filter, and measured lengths.
#include "catalogue/PlayList.h"

#include "base/ZRTools.h"
#include "catalogue/PlayListModel.h"

#include <QFileInfo>

void TPlayList::UpdateItems() {
    if (FUpdating) return;
    // The list that is not shown is emptied, so that nothing stale waits behind the view.
    if (IsVirtual()) {
        if (GetList()->Count() > 0) GetList()->Clear();
    } else {
        GetLocationList()->Clear();
    }
    FModel->Follow(GetList());
    FModel->SetItemCount(GetCount());
    {
        const FetchSuspension suspension(this);
        ClearItemMarks();
    }
    RepaintView();
    emit ShownContentsChanged();
}

void TPlayList::RefreshLocation(bool) {
    TLocationList* locations = GetLocationList();
    if (!WindowCreated || FUpdating || !locations) return;
    // A media location shows the items the list holds; the others list their entries.
    if (!::IsMediaLocation(locations->Location())) locations->Fill(lkRefresh);
    UpdateItems();
    if (LocationComboBinding* combo = ComboBox()) combo->SyncWithPlayList();
}

void TPlayList::UpOneLevel() {
    if (AnyListBusy()) return;
    const TLocationKind kind = GetLocation();
    const QString folder = IncludeTrailingBackslash(FFileName);
    // A place of My Computer ("/", the home folder, a volume) has no folder above it here.
    const bool root = folder == LocationRootOf(folder);
    if (!IsFolderLocation(kind) || kind == lkFolderNoParent || root) {
        const TLocationKind parent = ParentLocation(kind);
        // The desktop has nothing above it: it stays as it is.
        if (parent == lkNone) return;
        TLocationList* locations = GetLocationList();
        locations->RegKey = FRegKey;
        // Inside the bracket: no save question, no refresh before the entries are there.
        BeginUpdate();
        try {
            locations->SetLocation(parent);
        } catch (...) {
            EndUpdate(false);
            throw;
        }
        EndUpdate(false);
        locations->Fill(lkRefresh);
        if (LocationComboBinding* combo = ComboBox()) combo->SyncWithPlayList();
        UpdateItems();
    } else {
        const QString above = ParentFolder(folder);
        if (!above.isEmpty() && QFileInfo(above).isDir()) {
            FFileName = above;
            RefreshLocation(true);
        }
    }
    DoChangeButtonStatus();
    DoInfoChange();
}

void TPlayList::SetFileName(const QString& Path) {
    FFileName = Path;
    RefreshLocation(false);
}

void TPlayList::SetFilter(const QString& Value) {
    FFilter = Value;
    if (IsFolderLocation(GetLocation())) RefreshLocation(true);
}

void TPlayList::SetItemLength(int Index, TLength Length) {
    if (IsVirtual() || !IsValidIndex(Index)) return;
    GetList()->GetItem(Index)->Length = Length;
    FModel->CellChanged(Index, vcLength);
}
