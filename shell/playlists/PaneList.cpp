/*
 * Keeps the panes as QPointer entries, so a freed pane reads as null. Add, Remove and Clear each
 * end by raising OnChange with a null sender.
 */
#include "shell/playlists/PaneList.h"

#include "catalogue/views/PlayList.h"

#include <algorithm>

TCPLList::~TCPLList() {
    // The panes belong to their windows from here on; only the list goes.
    FItems.clear();
}

int TCPLList::Count() const {
    return static_cast<int>(FItems.size());
}

TCompoundPL* TCPLList::GetItem(int Index) const {
    if (Index < 0 || Index >= Count()) return nullptr;
    return FItems[static_cast<std::size_t>(Index)];
}

int TCPLList::IndexOf(const TCompoundPL* Pane) const {
    const auto found = std::find(FItems.begin(), FItems.end(), Pane);
    // The !Pane test keeps a null argument from matching the entry of a freed pane.
    return found == FItems.end() || !Pane ? -1 : static_cast<int>(found - FItems.begin());
}

// There is no duplicate check: a pane added twice has two entries, and Remove takes out only the
// first.
int TCPLList::Add(TCompoundPL* Pane) {
    FItems.emplace_back(Pane);
    Changed();
    return Count() - 1;
}

void TCPLList::Remove(TCompoundPL* Pane) {
    const int index = IndexOf(Pane);
    // A pane that is not in the list is neither freed nor reported.
    if (index < 0) return;
    FItems.erase(FItems.begin() + index);
    delete Pane;
    Changed();
}

void TCPLList::Clear() {
    while (!FItems.empty()) {
        // Each entry leaves the vector before its pane is freed, and a null entry makes the delete
        // do nothing.
        QPointer<TCompoundPL> pane = FItems.back();
        FItems.pop_back();
        delete pane.data();
    }
    Changed();
}

std::vector<TPlayList*> TCPLList::Lists() const {
    std::vector<TPlayList*> lists;
    for (const QPointer<TCompoundPL>& pane : FItems)
        if (pane && pane->PlayList()) lists.push_back(pane->PlayList());
    return lists;
}

bool TCPLList::IsEditing() const {
    for (const QPointer<TCompoundPL>& pane : FItems) {
        if (!pane || !pane->PlayList() || !pane->ComboBox()) continue;
        if (pane->PlayList()->IsEditing() || pane->ComboBox()->Editing()) return true;
    }
    return false;
}

void TCPLList::Changed() {
    if (OnChange) OnChange(nullptr);
}
