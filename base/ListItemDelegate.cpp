#include "base/ListItemDelegate.h"

#include "base/ZRCustomListView.h"

#include <QPainter>
#include <QTreeView>

TListItemDelegate::TListItemDelegate(TZRCustomListView* List, QAbstractItemView* View)
    : QStyledItemDelegate(View), FList(List), FView(View) {}

void TListItemDelegate::initStyleOption(QStyleOptionViewItem* Option,
                                        const QModelIndex& Index) const {
    QStyledItemDelegate::initStyleOption(Option, Index);
    ItemLook(Option, Index);
    // While hot tracking is on, the caption of the item under the pointer is underlined in the
    // link colour, so that the user sees which item a click takes.
    if (FList->HotTrack() && Index.column() == 0 && Index.row() == FList->HotItem()) {
        Option->font.setUnderline(true);
        Option->palette.setBrush(QPalette::Text, Option->palette.brush(QPalette::Link));
    }
}

void TListItemDelegate::ItemLook(QStyleOptionViewItem*, const QModelIndex&) const {}

void TListItemDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                              const QModelIndex& Index) const {
    const bool report = FView == FList->ReportView();
    if (!report) {
        QStyledItemDelegate::paint(Painter, Option, Index);
        return;
    }
    QStyleOptionViewItem option(Option);
    if (!FList->RowSelect() && Index.column() > 0) option.state &= ~QStyle::State_Selected;
    QStyledItemDelegate::paint(Painter, option, Index);
    if (FList->GridLines()) {
        // The right and bottom edge of every cell: together they draw the whole grid.
        Painter->save();
        Painter->setPen(Option.palette.color(QPalette::Midlight));
        const QRect cell = Option.rect;
        Painter->drawLine(cell.bottomLeft(), cell.bottomRight());
        Painter->drawLine(cell.topRight(), cell.bottomRight());
        Painter->restore();
    }
}
