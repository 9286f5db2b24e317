#pragma once
// Draws how each row of a play list stands: the model says it (PlayListModel::RowStateRole), the
// list's looks say how that is drawn. A playing row takes the playing look, a played one the
// played look, each a set of font styles and a text colour (an invalid colour keeps the view's);
// a row that plays or has played is underlined in blue while the pointer rests on it with hot
// tracking on. Cut and missing rows have no look of their own here (a cut row's icon is faded by
// the model).

#include "base/ListItemDelegate.h"
#include "platform/app/Controls.h"

#include <QColor>
#include <functional>

// The user's looks of the rows that play or have played.
struct RowLooks {
    TFontStyles PlayingStyle = 0;
    QColor PlayingColor;
    TFontStyles PlayedStyle = 0;
    QColor PlayedColor;
};

class PlayListRowDelegate : public TListItemDelegate {
public:
    // Looks answers the list's looks as they are when a row is drawn.
    PlayListRowDelegate(TZRCustomListView* List, QAbstractItemView* View,
                        std::function<RowLooks()> Looks);

protected:
    void ItemLook(QStyleOptionViewItem* Option, const QModelIndex& Index) const override;

private:
    std::function<RowLooks()> FLooks;
};
