// The preferences dialog's page of menu shortcuts: each counted menu item of the record with the
// keys that choose it. The list shows the record; it changes nothing in it.
#include "shell/Pref.h"

#include "base/ShortCuts.h"

#include <QKeySequence>
#include <QTreeWidget>

void TfrmPref::BuildShortCutTree() {
    tvShortCuts->clear();
}

void TfrmPref::ProcessShortCuts(bool Save) {
    // Storing leaves the record's shortcuts as they are: nothing on the page edits them.
    if (Save) return;
    tvShortCuts->clear();
    for (const TKeyboardShortCut& element : FHost.Prefs().ShortCuts) {
        const QString keys =
            ShortCutToKeySequence(element.ShortCut).toString(QKeySequence::NativeText);
        new QTreeWidgetItem(tvShortCuts, {element.Name, keys});
    }
}
