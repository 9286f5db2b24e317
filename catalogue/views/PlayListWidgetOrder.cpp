// Play order as the user drives it: activating a row plays it or opens it; a click in the
// Played column toggles the mark. The order itself is the document's (PlayListDocument.cpp).
#include "catalogue/views/PlayList.h"

// --- The user's activation -------------------------------------------------------------------

void TPlayList::DblClick() {
    const QPointer<TPlayList> self(this);
    TColumnPlayList::DblClick();
    if (!self) return;
    const int row = GetItemIndex();
    if (row != -1) {
        // Only the list that is shown keeps anything.
        if (IsVirtual()) {
            if (GetList()->Count() > 0) GetList()->Clear();
            OpenLocationEntry(row);
        } else {
            GetLocationList()->Clear();
            const TTAVObject* item = IsValidIndex(row) ? GetList()->GetItem(row) : nullptr;
            if (item && IsPlayableKind(item->Kind)) {
                FDoc->SetUserPlay(true);
                PlayItem(row, true);
            } else if (item && item->Kind == mtFolder && IsFolderLocation(GetLocation())) {
                OpenFolderItem(row);
            }
        }
    }
    if (self) DoChangeButtonStatus();
}

void TPlayList::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
    const QPointer<TPlayList> self(this);
    TColumnPlayList::MouseDown(Button, Shift, X, Y);
    if (!self || Button != Qt::LeftButton) return;
    int row = -1;
    int column = -1;
    if (SubItemHitTest(X, Y, row, column) == -1) return;
    if (column == vcName && HotTrack())
        DblClick();
    else if (column == vcPlayed && !IsVirtual() && IsValidIndex(row))
        SetItemPlayed(row, !GetList()->GetItem(row)->GetPlayed(), true);
}
