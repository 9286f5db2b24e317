/*
 * Turns a list view's hot tracking on or off, gives every item view inside it a pointing-hand
 * cursor or its default one, then refreshes its info tips.
 */
#include "shell/playlists/QuickSelect.h"

#include "base/ZRCustomListView.h"

#include <QAbstractItemView>

void SetQuickSelect(bool On, TZRCustomListView* ListView) {
    if (!ListView) return;
    ListView->SetHotTrack(On);
    for (QAbstractItemView* view : ListView->findChildren<QAbstractItemView*>()) {
        if (On)
            view->viewport()->setCursor(Qt::PointingHandCursor);
        else
            view->viewport()->unsetCursor();
    }
    ListView->SetupInfoTips();
}
