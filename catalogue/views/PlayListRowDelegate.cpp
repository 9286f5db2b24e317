/*
 * Picks the font and text colour for a play list's row from the RowStateRole flags the model
 * gives: playing and played rows take the looks asked of FLooks on each paint, and the row under
 * the pointer is underlined and blue.
 */
#include "catalogue/views/PlayListRowDelegate.h"

#include "base/ZRCustomListView.h"
#include "catalogue/views/PlayListModel.h"

#include <QFontMetrics>

PlayListRowDelegate::PlayListRowDelegate(TZRCustomListView* List, QAbstractItemView* View,
                                         std::function<RowLooks()> Looks)
    : TListItemDelegate(List, View), FLooks(std::move(Looks)) {}

void PlayListRowDelegate::ItemLook(QStyleOptionViewItem* Option, const QModelIndex& Index) const {
    const int state = Index.data(PlayListModel::RowStateRole).toInt();
    // Rows neither playing nor played keep the view's own font and colour.
    if (!(state & (PlayListModel::rsPlaying | PlayListModel::rsPlayed))) return;
    const RowLooks looks = FLooks();
    TFontStyles style = looks.PlayedStyle;
    QColor color = looks.PlayedColor;
    // When both flags are set, playing wins.
    if (state & PlayListModel::rsPlaying) {
        style = looks.PlayingStyle;
        color = looks.PlayingColor;
    }
    if (Index.row() == List()->HotItem()) {
        style |= fsUnderline;
        color = QColor(0, 0, 255);
    }
    // Every style is set, so that none is taken over from the view's font.
    SetFontStyles(Option->font, style);
    // The metrics are taken again from the changed font so the row is measured with it.
    Option->fontMetrics = QFontMetrics(Option->font);
    // An invalid colour leaves the palette's text colour as it was.
    if (color.isValid()) Option->palette.setBrush(QPalette::Text, color);
}
