#pragma once
// The delegate of a list view's views (TZRCustomListView): it lends the list the per-item style
// options it paints with, underlines the hot item in the link colour while hot tracking is on, and
// draws the report style's grid lines and its selection when the row is not selected as a whole.
// A list whose items have looks of their own (a font, a text colour) derives from it, adds them in
// ItemLook, and gives its views the derived delegates (TZRCustomListView::SetItemDelegates).

#include <QStyledItemDelegate>

class QAbstractItemView;
class TZRCustomListView;

class TListItemDelegate : public QStyledItemDelegate {
public:
    // One for each view of List: a delegate shared between views would close the other view's
    // editors.
    TListItemDelegate(TZRCustomListView* List, QAbstractItemView* View);

    // The options the item at Index is painted with, over the view's options in Option.
    void Fill(QStyleOptionViewItem* Option, const QModelIndex& Index) const {
        initStyleOption(Option, Index);
    }
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override;
    // What the list adds to the model's data for the item at Index; the hot item's underline comes
    // after it. Nothing here.
    virtual void ItemLook(QStyleOptionViewItem* Option, const QModelIndex& Index) const;
    TZRCustomListView* List() const { return FList; }

private:
    TZRCustomListView* FList;
    QAbstractItemView* FView;
};
