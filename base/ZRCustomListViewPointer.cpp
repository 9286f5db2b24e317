/*
 * Handles what the pointer does over the rows of whichever view is active. Geometry, hit tests,
 * tips and the rename check all measure against a view item option built from the view's style and
 * the list's delegate, so they match what is painted. Three pieces of pointer state each pair with
 * a timer: the pending tip (FTipView, FTipIndex, FTipPos), the pending rename (FRenameView,
 * FRenameIndex, FRenamePressPos) and the drag's scroll zone with its source. ViewViewportEvent
 * sees viewport events before the Qt view does: it hides tips, tracks the hovered item and arms or
 * cancels the rename. Drag events from the views pass through DragOver, whose accept flag decides
 * whether a later drop reaches DragDrop.
 */
#include "base/ZRCustomListViewParts.h"

// What the pointer does over the rows: geometry and hit tests, info tips, the slow click's rename,
// dragging.

// --- Geometry ------------------------------------------------------------------------------------

QStyleOptionViewItem TZRCustomListView::ItemOption(QAbstractItemView* View,
                                                   const QModelIndex& Index) const {
    QStyleOptionViewItem option;
    // Starts from the view's own option (font, features, alignment), then sets the row's rectangle
    // and lets the delegate fill in text and icon for Index. A view that is not an EventView, or a
    // delegate that is not a TListItemDelegate, just skips that step.
    if (auto* access = dynamic_cast<ViewAccess*>(View)) access->InitOption(&option);
    option.rect = View->visualRect(Index);
    if (const auto* delegate = dynamic_cast<const TListItemDelegate*>(View->itemDelegate()))
        delegate->Fill(&option, Index);
    return option;
}

// Returns false for an invalid row, a negative sub-item, a column past the model's in report
// style, or any sub-item but 0 in the other styles.
bool TZRCustomListView::GetSubItemRect(int Item, int SubItem, ItemPart Part, QRect& Rect) const {
    const QModelIndex item = RowIndex(Item);
    if (!item.isValid() || SubItem < 0) return false;
    QAbstractItemView* view = ActiveView();
    QModelIndex index = item;
    if (FViewStyle == vsReport) {
        if (SubItem >= FModel->columnCount()) return false;
        index = FModel->index(Item, SubItem);
        // If every column is hidden there is no row height to borrow, so the loop ends and the
        // call fails.
        if (FReport->isColumnHidden(SubItem)) {
            // Placed where the column would be, at width 0; the row's height from a shown column.
            const QHeaderView* header = FReport->header();
            for (int column = 0; column < header->count(); ++column)
                if (!header->isSectionHidden(column)) {
                    const QRect row = FReport->visualRect(FModel->index(Item, column));
                    Rect =
                        QRect(header->sectionViewportPosition(SubItem), row.top(), 0, row.height());
                    return true;
                }
            return false;
        }
    } else if (SubItem != 0) {
        return false;
    }
    const QStyleOptionViewItem option = ItemOption(view, index);
    QStyle* style = view->style();
    switch (Part) {
    case ItemPart::Bounds:
        Rect = option.rect;
        break;
    case ItemPart::Icon:
        // Without an icon, a zero-width rectangle at the item's left edge still gives callers a
        // position and a height.
        if (option.features & QStyleOptionViewItem::HasDecoration)
            Rect = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, view);
        else
            Rect = QRect(option.rect.topLeft(), QSize(0, option.rect.height()));
        break;
    case ItemPart::Label:
        Rect = style->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
        break;
    }
    return true;
}

// Returns the row, or -1 with Item and SubItem left untouched.
int TZRCustomListView::SubItemHitTest(int X, int Y, int& Item, int& SubItem) const {
    if (!FModel) return -1;
    const QModelIndex index = ActiveView()->indexAt(QPoint(X, Y));
    if (!index.isValid()) return -1;
    Item = index.row();
    SubItem = index.column();
    return Item;
}

// --- Info tips -----------------------------------------------------------------------------------

void TZRCustomListView::SetupInfoTips() {
    // Without an application object, tips wait 500 ms and stay 2500 ms.
    const TApplication* app = Application();
    FTipTimer->setInterval(app ? app->HintPause() : 500);
    FTipHidePause = app ? app->HintHidePause() : 2500;
}

// The model's own tooltip wins; otherwise the item's text is offered only when it does not fit its
// label. An empty result means no tip.
QString TZRCustomListView::InfoTip(QAbstractItemView* View, const QModelIndex& Index) const {
    if (!Index.isValid()) return {};
    const QString tip = Index.data(Qt::ToolTipRole).toString();
    if (!tip.isEmpty()) return tip;
    const QStyleOptionViewItem option = ItemOption(View, Index);
    if (option.text.isEmpty()) return {};
    const QRect textRect =
        View->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, View);
    // The style keeps a margin on either side of the text inside its rectangle.
    const int margin = View->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, View) + 1;
    const QRect room = textRect.adjusted(margin, 0, -margin, 0);
    const QFontMetrics metrics(option.font);
    bool fits;
    if (option.features & QStyleOptionViewItem::WrapText) {
        // A word longer than the line is not broken, so the wrapped text can be too wide too.
        const QRect wrapped = metrics.boundingRect(QRect(0, 0, room.width(), QWIDGETSIZE_MAX),
                                                   Qt::TextWordWrap, option.text);
        // Laid out at the room's width with unbounded height, the text fits only if both its width
        // and its height stay inside.
        fits = wrapped.width() <= room.width() && wrapped.height() <= room.height();
    } else
        fits = metrics.horizontalAdvance(option.text) <= room.width();
    return fits ? QString() : option.text;
}

// True would swallow the event before the Qt view; only ToolTip is swallowed, so the view still
// handles every other event.
bool TZRCustomListView::ViewViewportEvent(QAbstractItemView* View, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::ToolTip:
        // The list decides when tips show, with the application's delays.
        return true;
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        // With a button held the pointer is pressing or dragging, so no tip is pending, and a
        // pending rename ends once the pointer has moved the drag distance from the press.
        if (mouse->buttons() != Qt::NoButton) {
            HideInfoTip();
            // A press that turns into a drag names nothing.
            if (FRenameIndex.isValid() &&
                (mouse->position().toPoint() - FRenamePressPos).manhattanLength() >=
                    QApplication::startDragDistance())
                CancelRename();
            break;
        }
        const QPoint pos = mouse->position().toPoint();
        const QModelIndex index = View->indexAt(pos);
        // Moving within the same item keeps the running pause, so the delay counts from entering
        // an item, not from the last move.
        if (View == FTipView && index == FTipIndex) break;
        HideInfoTip();
        FTipView = View;
        FTipIndex = index;
        FTipPos = pos;
        // Over empty space the timer stays stopped, so no tip comes.
        if (index.isValid()) FTipTimer->start();
        break;
    }
    case QEvent::MouseButtonPress:
        HideInfoTip();
        RenamePress(View, static_cast<QMouseEvent*>(Event));
        break;
    // The second click of a double click must never open the editor.
    case QEvent::MouseButtonDblClick:
        HideInfoTip();
        CancelRename();
        break;
    case QEvent::Leave:
    case QEvent::Wheel:
    case QEvent::DragEnter:
        HideInfoTip();
        break;
    default:
        break;
    }
    return false;
}

// --- A slow second click's rename ---------------------------------------------------------------

bool TZRCustomListView::IsOnItemName(QAbstractItemView* View, const QModelIndex& Index,
                                     QPoint Pos) const {
    // Only the first column holds the name.
    if (!Index.isValid() || Index.column() != 0) return false;
    const QStyleOptionViewItem option = ItemOption(View, Index);
    const QRect label = View->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, View);
    // The name as it is drawn, not the empty rest of its column.
    const int margin = View->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, View) + 1;
    const int width = QFontMetrics(option.font).horizontalAdvance(option.text) + 2 * margin;
    QRect name = label;
    // Right-aligned names take their width from the right edge; centred ones keep the whole label.
    // For example, a 200-pixel label with a 60-pixel name and margins of 3 counts only its first
    // 66 pixels.
    if (option.displayAlignment & Qt::AlignRight)
        name.setLeft(std::max(label.left(), label.right() + 1 - width));
    else if (!(option.displayAlignment & Qt::AlignHCenter))
        name.setWidth(std::min(label.width(), width));
    return name.contains(Pos);
}

void TZRCustomListView::RenamePress(QAbstractItemView* View, const QMouseEvent* Event) {
    // Every press drops any pending rename first.
    CancelRename();
    // The click that brings the focus into the list only focuses it.
    if (std::exchange(FRenameFocusByMouse, false)) return;
    if (Event->button() != Qt::LeftButton || Event->modifiers() != Qt::NoModifier) return;
    // Hot-tracked lists act on a single click already.
    if (FHotTrack || !View->hasFocus() || IsEditing() || !FSelection) return;
    const QPoint pos = Event->position().toPoint();
    const QModelIndex index = View->indexAt(pos);
    // Armed only when the press lands on the name of the row that is already current and selected:
    // a second click on an item chosen before.
    if (!index.isValid() || index.row() != View->currentIndex().row() ||
        !FSelection->isSelected(RowIndex(index.row())) || !IsOnItemName(View, index, pos))
        return;
    FRenameView = View;
    FRenameIndex = index;
    FRenamePressPos = pos;
}

void TZRCustomListView::RenameRelease(QAbstractItemView* View, const QMouseEvent* Event) {
    // The release must come from the same view and with the left button.
    if (!FRenameIndex.isValid() || View != FRenameView || Event->button() != Qt::LeftButton) return;
    const QPoint pos = Event->position().toPoint();
    const QModelIndex index = View->indexAt(pos);
    // Released off the pressed item or off its name, the rename is dropped.
    if (index != QModelIndex(FRenameIndex) || !IsOnItemName(View, index, pos)) {
        CancelRename();
        return;
    }
    // A second click within the double-click time makes a double click instead.
    FRenameTimer->start(QApplication::doubleClickInterval());
}

void TZRCustomListView::CancelRename() {
    FRenameTimer->stop();
    FRenameIndex = QPersistentModelIndex();
    FRenameView = nullptr;
}

void TZRCustomListView::RenameTimerTimer() {
    // Copied before CancelRename clears them.
    const QModelIndex index = FRenameIndex;
    QAbstractItemView* view = FRenameView;
    CancelRename();
    // Checked again because the view, the focus or an editor may have changed during the wait.
    if (!index.isValid() || view != ActiveView() || !view->hasFocus() || IsEditing()) return;
    // The item must still be the one the user clicked twice: focused and selected.
    if (view->currentIndex().row() != index.row() || !FSelection ||
        !FSelection->isSelected(RowIndex(index.row())))
        return;
    // An item without ItemIsEditable gets no attempt; EditItem's result is not used.
    if (!(index.flags() & Qt::ItemIsEditable)) return;
    if (auto* access = dynamic_cast<ViewAccess*>(view)) access->EditItem(index);
}

void TZRCustomListView::HideInfoTip() {
    FTipTimer->stop();
    // QToolTip is shared by the whole application, so it is hidden only while this list tracks a
    // tip.
    if (FTipView && QToolTip::isVisible()) QToolTip::hideText();
    FTipView = nullptr;
    FTipIndex = QPersistentModelIndex();
}

void TZRCustomListView::ShowInfoTip() {
    // A tip for a view that is no longer the active one is dropped.
    if (!FTipView || !FTipIndex.isValid() || FTipView != ActiveView()) return;
    const QModelIndex index = FTipIndex;
    const QString text = InfoTip(FTipView, index);
    if (text.isEmpty()) return;
    QWidget* viewport = FTipView->viewport();
    // The tip stays while the pointer is inside the item's rectangle and hides itself after
    // FTipHidePause.
    QToolTip::showText(viewport->mapToGlobal(FTipPos), text, viewport, FTipView->visualRect(index),
                       FTipHidePause);
}

// --- Dragging ------------------------------------------------------------------------------------

void TZRCustomListView::DragOver(QObject* Source, const QMimeData*, QPoint Pos, TDragState State,
                                 bool&) {
    // The edge band is as wide as the font's pixel size; a 13-pixel font gives 13-pixel bands.
    const int zoneWidth = std::abs(QFontInfo(font()).pixelSize());
    const QWidget* viewport = ActiveView()->viewport();
    FScrollZone = ScrollZoneAt(Pos.x(), Pos.y(), viewport->width(), viewport->height(), zoneWidth);
    FDragSource = Source;
    // Restarting on every move would keep a moving mouse from ever scrolling.
    if (State == dsDragMove && FScrollZone != szNone) {
        if (!FScrollTimer->isActive()) FScrollTimer->start();
    } else {
        FScrollTimer->stop();
    }
}

// Does nothing here; a drop that reaches it changes nothing.
void TZRCustomListView::DragDrop(QObject*, const QMimeData*, QPoint) {}

void TZRCustomListView::DragCanceled() {}

bool TZRCustomListView::ScrollTimerActive() const {
    return FScrollTimer->isActive();
}

void TZRCustomListView::ScrollTimerTimer() {
    // Scrolls one single step per tick toward the band the drag is in.
    if (FScrollZone == szNone) return;
    // Only drags between the program's lists scroll; the source may be one of a list's views.
    bool fromList = false;
    // Walks up from the source through its parents and stops at the first list; a drag with no
    // source object never scrolls.
    for (QObject* object = FDragSource; object && !fromList; object = object->parent())
        fromList = qobject_cast<TZRCustomListView*>(object) != nullptr;
    if (!fromList) return;
    QAbstractItemView* view = ActiveView();
    switch (FScrollZone) {
    case szTop:
        view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case szBottom:
        view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case szLeft:
        view->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case szRight:
        view->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case szNone:
        break;
    }
}

void TZRCustomListView::ViewDragEvent(QDropEvent* Event, TDragState State) {
    bool accept = false;
    // Kept so that a later leave can report the last position.
    FDragPos = Event->position().toPoint();
    DragOver(Event->source(), Event->mimeData(), FDragPos, State, accept);
    FDragAccepted = accept;
    if (accept) {
        Event->acceptProposedAction();
    } else if (State == dsDragEnter) {
        // Taken so that the moves keep coming (the edges scroll even where nothing may be
        // dropped); the moves then say whether a drop is possible.
        Event->setDropAction(Qt::IgnoreAction);
        Event->accept();
    } else {
        // Refused moves are ignored, so the cursor shows that nothing may be dropped here.
        Event->ignore();
    }
}

void TZRCustomListView::ViewDragLeave() {
    bool accept = false;
    // Leaving reuses the last source and position; with dsDragLeave, DragOver stops the scroll
    // timer.
    DragOver(FDragSource, nullptr, FDragPos, dsDragLeave, accept);
    FDragAccepted = false;
}

void TZRCustomListView::ViewDrop(QDropEvent* Event) {
    // Scrolling ends and the zone clears before any drop handling, accepted or not.
    FScrollTimer->stop();
    FScrollZone = szNone;
    // Only a drop over which the last enter or move was accepted reaches DragDrop.
    if (!FDragAccepted) {
        Event->ignore();
        return;
    }
    FDragAccepted = false;
    Event->acceptProposedAction();
    DragDrop(Event->source(), Event->mimeData(), Event->position().toPoint());
}

// A null result from the model means no drag starts.
QMimeData* TZRCustomListView::DragRowsData(const QModelIndexList& Rows) const {
    return FModel->mimeData(Rows);
}

void TZRCustomListView::StartDrag(Qt::DropActions Actions) {
    if (!FModel || !FSelection) return;
    // One index per selected row, in column 0; sorting puts them in model order, so the data and
    // the drag icon follow the topmost row.
    QModelIndexList rows = FSelection->selectedRows(0);
    if (rows.isEmpty()) return;
    std::sort(rows.begin(), rows.end());
    QMimeData* data = DragRowsData(rows);
    if (!data) return;
    // Qt deletes the drag when it ends.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const QIcon icon = qvariant_cast<QIcon>(rows.front().data(Qt::DecorationRole));
    if (!icon.isNull()) drag->setPixmap(icon.pixmap(kLargeIcon));
    // Moving is preferred when allowed, copying otherwise.
    const Qt::DropAction preferred = (Actions & Qt::MoveAction) ? Qt::MoveAction : Qt::CopyAction;
    // exec runs until the drag ends; IgnoreAction means it was cancelled or refused.
    if (drag->exec(Actions, preferred) == Qt::IgnoreAction) DragCanceled();
}
