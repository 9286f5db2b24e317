#pragma once
// Every pane of the program in one list: the main window's play-list pane, its browser pane,
// then the pane of each play-list window in the order the windows opened. The main window walks
// it to ask every list whether it may close, to cancel on Esc and to apply the settings.
//
// The list holds the panes through guarded references: a pane that its window frees leaves the
// list's walks at once. Removing a pane from the list frees it.

#include "platform/app/Classes.h"

#include <QPointer>
#include <vector>

class TCompoundPL;
class TPlayList;

class TCPLList {
public:
    TCPLList() = default;
    TCPLList(const TCPLList&) = delete;
    TCPLList& operator=(const TCPLList&) = delete;
    ~TCPLList();

    int Count() const;
    // The pane at Index; nullptr when it is out of range or its pane is gone.
    TCompoundPL* GetItem(int Index) const;
    int IndexOf(const TCompoundPL* Pane) const;
    // Appends Pane, then OnChange.
    int Add(TCompoundPL* Pane);
    // Takes Pane out and frees it, then OnChange.
    void Remove(TCompoundPL* Pane);
    // Frees every pane from the last to the first, then OnChange.
    void Clear();
    // The lists of the panes that still exist, in the list's order.
    std::vector<TPlayList*> Lists() const;
    // A list's entry caption or its location combo's in-place editor is being edited.
    bool IsEditing() const;

    TNotifyEvent OnChange;

private:
    void Changed();
    std::vector<QPointer<TCompoundPL>> FItems;
};
