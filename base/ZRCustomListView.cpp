/*
 * Builds the list from a tree view for the report style and a list view for the other three,
 * stacked so that only the current style's view shows, both over one model and one selection
 * model. SetModel and SetSelectionModel end in ShareSelection, which sets that selection model
 * over the model, hands it to both views and routes its selectionChanged to SelectionModelChanged,
 * where row ranges become one SelectionChanged call per item. The key, focus and mouse events the
 * views pass here become the virtual input methods, each run inside GuardHandler, as are the
 * timers.
 */
#include "base/ZRCustomListViewParts.h"

#include "base/SelectedRows.h"

namespace zrlistview {

// Appends a line with the painted row count and the system clock's nanoseconds since its epoch to
// the file the environment variable names, but only when Rows differs from the caller's last
// reported count, which Reported keeps between calls. With the variable unset or empty nothing is
// written.
void ReportPaintedRows(int Rows, int& Reported) {
    // Static: the variable is read once, on the first call, and later changes to the environment
    // are not seen.
    static const QString file = qEnvironmentVariable("TAVELIN_PAINT_REPORT");
    if (file.isEmpty() || Rows == Reported) return;
    Reported = Rows;
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    QFile report(file);
    // A file that cannot be opened gets nothing, yet Reported already holds the new count, so the
    // same count is not tried again.
    if (report.open(QIODevice::WriteOnly | QIODevice::Append))
        report.write(QByteArray::number(Rows) + ' ' + QByteArray::number(qint64(now.count())) +
                     '\n');
}

} // namespace zrlistview

// Top and bottom are tested first, then left and right, each strictly. With Width 200, Height 100
// and ZoneWidth 10: (5, 5) is szTop, (195, 50) szRight, (50, 95) szBottom, and (50, 10) and (50,
// 90) are szNone, since a point exactly ZoneWidth from an edge lies outside its zone.
ScrollZone ScrollZoneAt(int X, int Y, int Width, int Height, int ZoneWidth) {
    if (Y < ZoneWidth) return szTop;
    if (Y > Height - ZoneWidth) return szBottom;
    if (X < ZoneWidth) return szLeft;
    if (X > Width - ZoneWidth) return szRight;
    return szNone;
}

namespace {

// Scroll bars without bevels: a plain groove, a filled thumb and arrows on flat buttons. The
// measurements stay those of the application's style, so the bars keep their size.
class FlatScrollBarStyle : public QProxyStyle {
public:
    // Draws over a copy of the application's style, which it owns.
    FlatScrollBarStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    // Anything but a scroll bar with a slider option goes to the proxied style untouched. A scroll
    // bar is drawn in three passes, each over the last: the whole bar filled with the window
    // colour as the groove, then each arrow button the option lists, then the thumb.
    void drawComplexControl(ComplexControl Control, const QStyleOptionComplex* Option,
                            QPainter* Painter, const QWidget* Widget) const override {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(Option);
        if (Control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(Control, Option, Painter, Widget);
            return;
        }
        const QPalette& palette = bar->palette;
        const bool enabled = bar->state & State_Enabled;
        Painter->fillRect(bar->rect, palette.color(QPalette::Window));
        const bool horizontal = bar->orientation == Qt::Horizontal;
        const struct {
            SubControl Part;
            PrimitiveElement Arrow;
        } arrows[] = {
            {SC_ScrollBarSubLine, horizontal ? PE_IndicatorArrowLeft : PE_IndicatorArrowUp},
            {SC_ScrollBarAddLine, horizontal ? PE_IndicatorArrowRight : PE_IndicatorArrowDown},
        };
        for (const auto& arrow : arrows) {
            // Arrow parts the option leaves out of subControls are not drawn at all.
            if (!(bar->subControls & arrow.Part)) continue;
            const QRect rect = subControlRect(CC_ScrollBar, bar, arrow.Part, Widget);
            // A button looks pressed only while it is the active part and the bar is sunken.
            const bool pressed =
                (bar->activeSubControls & arrow.Part) && (bar->state & State_Sunken);
            Painter->fillRect(rect, palette.color(pressed ? QPalette::Mid : QPalette::Button));
            QStyleOption glyph(*bar);
            // The glyph sits 3 pixels inside the button on every side: a 16 by 16 button gets a 10
            // by 10 arrow.
            glyph.rect = rect.adjusted(3, 3, -3, -3);
            // Only the enabled flag carries over to the arrow, so the proxied style draws it
            // without the bar's other states.
            glyph.state = enabled ? State_Enabled : State_None;
            drawPrimitive(arrow.Arrow, &glyph, Painter, Widget);
        }
        // The thumb is drawn only on an enabled bar with a range to scroll; with maximum equal to
        // minimum the bar shows the groove and arrows alone.
        if ((bar->subControls & SC_ScrollBarSlider) && enabled && bar->maximum > bar->minimum) {
            const QRect thumb = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, Widget);
            const bool active = bar->activeSubControls & SC_ScrollBarSlider;
            // The active thumb is drawn in Dark, a resting one in Mid.
            Painter->fillRect(thumb, palette.color(active ? QPalette::Dark : QPalette::Mid));
        }
    }
};

} // namespace

// The report view goes into the stack first and the icon view second. SetMultiSelect and
// ApplyViewStyle run last, once both views exist: they give both views single selection and show
// the report view, the default style.
TZRCustomListView::TZRCustomListView(QWidget* parent) : QWidget(parent) {
    FStack = new QStackedLayout(this);
    FStack->setContentsMargins(0, 0, 0, 0);

    auto* report = new EventView<QTreeView>(this);
    report->setRootIsDecorated(false);
    report->setItemsExpandable(false);
    report->setUniformRowHeights(true);
    report->setAllColumnsShowFocus(true);
    // The header keeps its sections in place and unstretched, and its clicks raise sectionClicked,
    // which reaches ColClick below.
    report->header()->setStretchLastSection(false);
    report->header()->setSectionsMovable(false);
    report->header()->setHighlightSections(false);
    report->header()->setSectionsClickable(true);
    FReport = report;

    auto* icons = new EventView<QListView>(this);
    icons->setUniformItemSizes(true);
    icons->setSelectionRectVisible(true);
    FIcons = icons;

    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(FReport), static_cast<QAbstractItemView*>(FIcons)}) {
        // One each: a delegate shared between views would close the other view's editors.
        view->setItemDelegate(new TListItemDelegate(this, view));
        // Whole rows are selected, since the selection code counts and reports rows, not cells.
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Qt starts no editor on its own triggers; a rename is started by the list itself.
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setTextElideMode(Qt::ElideRight);
        // Drops are accepted on the view and on its viewport, where the drag events arrive.
        view->setAcceptDrops(true);
        view->viewport()->setAcceptDrops(true);
        // Mouse tracking sends moves with no button held, which hot tracking needs.
        view->viewport()->setMouseTracking(true);
        FStack->addWidget(view);
    }

    FScrollTimer = new QTimer(this);
    FScrollTimer->setObjectName(QStringLiteral("ScrollTimer"));
    FScrollTimer->setInterval(kScrollInterval);
    connect(FScrollTimer, &QTimer::timeout, this,
            [this] { GuardHandler([this] { ScrollTimerTimer(); }); });

    FRenameTimer = new QTimer(this);
    FRenameTimer->setObjectName(QStringLiteral("RenameTimer"));
    // Single shot: a rename waits out one interval and fires once.
    FRenameTimer->setSingleShot(true);
    connect(FRenameTimer, &QTimer::timeout, this,
            [this] { GuardHandler([this] { RenameTimerTimer(); }); });

    FTipTimer = new QTimer(this);
    FTipTimer->setSingleShot(true);
    connect(FTipTimer, &QTimer::timeout, this, [this] { GuardHandler([this] { ShowInfoTip(); }); });

    connect(FReport->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { GuardHandler([this, column] { ColClick(column); }); });

    SetMultiSelect(false);
    ApplyViewStyle();
}

TZRCustomListView::~TZRCustomListView() {
    // The timers stop first, so none fires while the list is being taken apart.
    FScrollTimer->stop();
    FTipTimer->stop();
    FRenameTimer->stop();
    // The views hand their events to this list, so they go before it does: QWidget's own
    // destruction still sends them events (hiding, losing the focus).
    delete FReport;
    delete FIcons;
}

void TZRCustomListView::SetModel(QAbstractItemModel* Model) {
    // The same model is skipped unless it is null while a selection model remains: when the model
    // is destroyed, the guarded FModel turns null but FSelection stays, and SetModel(nullptr)
    // still runs ShareSelection again.
    if (Model == FModel && (Model || !FSelection)) return;
    // Any tip still showing belongs to an item of the old model.
    HideInfoTip();
    FModel = Model;
    // Each view makes a selection model of its own here, which the shared one replaces.
    FReport->setModel(Model);
    FIcons->setModel(Model);
    ShareSelection();
}

void TZRCustomListView::SetSelectionModel(QItemSelectionModel* Selection) {
    if (Selection == FSharedSelection) return;
    FSharedSelection = Selection;
    ShareSelection();
}

// The old selection model loses every connection to the list first, the destroyed handler
// included, so neither its changes nor its end reach the list afterwards. The new one is the
// shared one if given, else a fresh one of the list's own when there is a model, else none.
void TZRCustomListView::ShareSelection() {
    QItemSelectionModel* old = std::exchange(FSelection, nullptr);
    if (old) disconnect(old, nullptr, this, nullptr);
    if (FSharedSelection) {
        // Set over another model, it starts empty: what it held numbered that model's rows.
        FSharedSelection->setModel(FModel);
        FSelection = FSharedSelection;
        // Its owner may let it go first.
        connect(FSelection, &QObject::destroyed, this, [this] { FSelection = nullptr; });
    } else if (FModel) {
        // Parented to the list, which lets the check at the end know it as the list's own and
        // delete it once replaced. With no model and no shared one FSelection stays null, and each
        // method here that reads it checks it first.
        FSelection = new QItemSelectionModel(FModel, this);
    }
    if (FModel) {
        for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(FReport),
                                        static_cast<QAbstractItemView*>(FIcons)}) {
            QItemSelectionModel* made = view->selectionModel();
            view->setSelectionModel(FSelection);
            // The one the view made for itself with the model.
            if (made && made != FSelection && made->parent() == view) delete made;
        }
        // Only with a model is selectionChanged routed here; the earlier connection went with the
        // disconnect above, so each change is reported once even when the same selection model is
        // set again.
        connect(FSelection, &QItemSelectionModel::selectionChanged, this,
                [this](const QItemSelection& selected, const QItemSelection& deselected) {
                    SelectionModelChanged(selected, deselected);
                });
    }
    // The old one is freed only after both views have moved off it, and only when it was the
    // list's own; a shared one stays with its owner.
    if (old && old != FSelection && old->parent() == this) delete old;
}

QAbstractItemModel* TZRCustomListView::Model() const {
    return FModel.data();
}

int TZRCustomListView::ItemCount() const {
    return FModel ? FModel->rowCount() : 0;
}

QModelIndex TZRCustomListView::RowIndex(int Row) const {
    // A row outside 0 to rowCount - 1, or no model, gives an invalid index, which the callers read
    // as no such item.
    if (!FModel || Row < 0 || Row >= FModel->rowCount()) return {};
    return FModel->index(Row, 0);
}

void TZRCustomListView::SetViewStyle(TViewStyle Value) {
    // Numbers outside the four styles, as a setting might hold, and the current style change
    // nothing.
    if (Value < vsIcon || Value > vsReport || Value == FViewStyle) return;
    FViewStyle = Value;
    ApplyViewStyle();
}

// The focus is read before the switch, since hiding the shown view moves the focus out of it;
// FSwitchingViews stays set across the switch so that the focus moving between the views reports
// no DoEnter or DoExit. Only the icon view changes with the style; the report view keeps its setup
// apart from the icon size.
void TZRCustomListView::ApplyViewStyle() {
    const bool hadFocus = hasFocus() || (focusProxy() && focusProxy()->hasFocus());
    if (FViewStyle != vsReport) {
        const QFontMetrics metrics(font());
        // About 24 average characters of text per item in the small-icon and list styles: at 7
        // pixels a character that is 168 pixels, so their grid is kSmallIcon + 180 wide.
        const int textWidth = metrics.averageCharWidth() * 24;
        if (FViewStyle == vsIcon) {
            FIcons->setViewMode(QListView::IconMode);
            FIcons->setFlow(QListView::LeftToRight);
            FIcons->setIconSize(QSize(kLargeIcon, kLargeIcon));
            FIcons->setWordWrap(true);
            // The icon cell is the wider of three large icons and 13 average characters (91 pixels
            // at 7 each), and as tall as the icon, two lines of text and 12 pixels more.
            FIcons->setGridSize(QSize(std::max(kLargeIcon * 3, metrics.averageCharWidth() * 13),
                                      kLargeIcon + 2 * metrics.lineSpacing() + 12));
        } else {
            FIcons->setViewMode(QListView::ListMode);
            // The list style fills columns from top to bottom, the small-icon style rows from left
            // to right; both wrap at the viewport's edge.
            FIcons->setFlow(FViewStyle == vsList ? QListView::TopToBottom : QListView::LeftToRight);
            FIcons->setIconSize(QSize(kSmallIcon, kSmallIcon));
            FIcons->setWordWrap(false);
            FIcons->setGridSize(
                QSize(kSmallIcon + 12 + textWidth, std::max(kSmallIcon, metrics.height()) + 4));
        }
        // The modes would let items be dragged around inside the view; the lists order items
        // themselves.
        FIcons->setMovement(QListView::Static);
        FIcons->setWrapping(true);
        // Adjust lays the items out again whenever the viewport's size changes, so the wrapping
        // follows the width.
        FIcons->setResizeMode(QListView::Adjust);
    }
    FReport->setIconSize(QSize(kSmallIcon, kSmallIcon));
    QAbstractItemView* view = ActiveView();
    FSwitchingViews = true;
    FStack->setCurrentWidget(view);
    // The focus proxy passes focus given to the list itself on to the shown view.
    setFocusProxy(view);
    if (hadFocus) view->setFocus();
    FSwitchingViews = false;
    // The hot item came from the mouse over the view now hidden.
    SetHotItem(-1);
    // The focused item is brought into sight in the newly shown view.
    if (FSelection && FSelection->currentIndex().isValid())
        view->scrollTo(FSelection->currentIndex());
    SetupInfoTips();
}

void TZRCustomListView::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    // The grids of the icon styles follow the font.
    if (Event->type() == QEvent::FontChange) ApplyViewStyle();
}

QAbstractItemView* TZRCustomListView::ActiveView() const {
    if (FViewStyle == vsReport) return FReport;
    return FIcons;
}

QTreeView* TZRCustomListView::ReportView() const {
    return FReport;
}
QListView* TZRCustomListView::IconView() const {
    return FIcons;
}
QHeaderView* TZRCustomListView::Header() const {
    return FReport->header();
}

void TZRCustomListView::SetItemDelegates(
    const std::function<TListItemDelegate*(QAbstractItemView* View)>& Make) {
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(FReport), static_cast<QAbstractItemView*>(FIcons)}) {
        QAbstractItemDelegate* old = view->itemDelegate();
        view->setItemDelegate(Make(view));
        delete old;
    }
}

void TZRCustomListView::SetMultiSelect(bool Value) {
    FMultiSelect = Value;
    const auto mode =
        Value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    FReport->setSelectionMode(mode);
    FIcons->setSelectionMode(mode);
}

void TZRCustomListView::SetDragMode(TDragMode Value) {
    FDragMode = Value;
    FReport->setDragEnabled(Value == dmAutomatic);
    FIcons->setDragEnabled(Value == dmAutomatic);
}

int TZRCustomListView::GetItemIndex() const {
    if (!FSelection) return -1;
    const QModelIndex current = FSelection->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TZRCustomListView::SetItemIndex(int Index) {
    if (!FSelection) return;
    const QModelIndex index = RowIndex(Index);
    // -1 passes with an invalid index and clears the current item; any other index outside the
    // list is ignored. NoUpdate leaves the selection as it was.
    if (Index != -1 && !index.isValid()) return;
    FSelection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

bool TZRCustomListView::ItemSelected(int Index) const {
    const QModelIndex index = RowIndex(Index);
    return FSelection && index.isValid() && FSelection->isSelected(index);
}

void TZRCustomListView::SetItemSelected(int Index, bool Selected) {
    const QModelIndex index = RowIndex(Index);
    if (!FSelection || !index.isValid()) return;
    // Rows widens the change to every column of the row, in line with the views' row selection.
    FSelection->select(index,
                       (Selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                           QItemSelectionModel::Rows);
}

int TZRCustomListView::SelCount() const {
    // The status line asks on every change, often with every row selected.
    return FSelection ? SelectedRowCount(FSelection->selection()) : 0;
}

// --- Selection -----------------------------------------------------------------------------------

void TZRCustomListView::SelectAll() {
    if (!FSelection) return;
    const int count = ItemCount();
    // FReportingAll silences SelectionModelChanged during the single range selection, and one
    // report with item -1 follows; an empty list still gets that report.
    FReportingAll = true;
    // The range covers column 0 of rows 0 to count - 1; the Rows flag widens it to whole rows.
    if (count > 0)
        FSelection->select(QItemSelection(FModel->index(0, 0), FModel->index(count - 1, 0)),
                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    FReportingAll = false;
    SelectionChanged(-1, true);
}

void TZRCustomListView::SelectNone() {
    if (!FSelection) return;
    // As in SelectAll: one clear with the per-item reports silenced, then one report for every
    // item.
    FReportingAll = true;
    FSelection->clearSelection();
    FReportingAll = false;
    SelectionChanged(-1, false);
}

void TZRCustomListView::InvertSelection() {
    const int count = ItemCount();
    if (!FSelection || count == 0) return;
    // Toggle is not silenced, so each row is reported on its own: with 4 rows and rows 0 and 1
    // selected, the reports are (0, false), (1, false), (2, true), (3, true).
    FSelection->select(QItemSelection(FModel->index(0, 0), FModel->index(count - 1, 0)),
                       QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

// The base ignores the reports; lists that act on selection changes override it.
void TZRCustomListView::SelectionChanged(int, bool) {}

void TZRCustomListView::SelectionModelChanged(const QItemSelection& Selected,
                                              const QItemSelection& Deselected) {
    if (FReportingAll) return;
    // Rows by number: 1 lost the selection, 2 gained it, 3 both (a row whose cells changed but
    // which stays selected), which is no change of the item.
    std::map<int, int> rows;
    // The map orders the rows and merges a row that occurs in several ranges, so each row is
    // reported once, in index order. With rows 2 to 3 deselected and rows 3 to 4 selected the map
    // holds {2: 1, 3: 3, 4: 2}, and the reports are (2, false) and (4, true).
    for (const QItemSelectionRange& range : Deselected)
        if (range.isValid())
            for (int row = range.top(); row <= range.bottom(); ++row)
                rows[row] |= 1;
    for (const QItemSelectionRange& range : Selected)
        if (range.isValid())
            for (int row = range.top(); row <= range.bottom(); ++row)
                rows[row] |= 2;
    for (const auto& [row, change] : rows)
        if (change != 3) SelectionChanged(row, change == 2);
}

// --- Input ---------------------------------------------------------------------------------------

void TZRCustomListView::Click() {
    emit Clicked(this);
}

void TZRCustomListView::DblClick() {
    emit DoubleClicked(this);
}

void TZRCustomListView::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                                  int Y) {
    emit MousePressed(this, Button, Shift, X, Y);
}

void TZRCustomListView::KeyDown(int& Key, Qt::KeyboardModifiers Shift) {
    OnKeyDown(this, Key, Shift);
}

void TZRCustomListView::KeyPress(QChar& Key) {
    OnKeyPress(this, Key);
}

void TZRCustomListView::KeyUp(int& Key, Qt::KeyboardModifiers Shift) {
    OnKeyUp(this, Key, Shift);
}

void TZRCustomListView::ColClick(int Column) {
    emit ColumnClicked(this, Column);
}

void TZRCustomListView::DoEnter() {
    emit Entered(this);
}

void TZRCustomListView::DoExit() {
    emit Exited(this);
}

bool TZRCustomListView::IsEditing() const {
    // The cast fails, and the answer is false, for a view that is not a ViewAccess.
    const auto* access = dynamic_cast<const ViewAccess*>(ActiveView());
    return access && access->Editing();
}

void TZRCustomListView::SetHotTrack(bool Value) {
    FHotTrack = Value;
    // Turning hot tracking off also clears the hot item and repaints.
    if (!Value) SetHotItem(-1);
}

void TZRCustomListView::SetHotItem(int Item) {
    // An unchanged hot item repaints nothing; a change repaints only the shown view's viewport.
    if (Item == FHotItem) return;
    FHotItem = Item;
    ActiveView()->viewport()->update();
}

// Any key calls off a pending rename. A handler may destroy the list, so the guarded self pointer
// is checked after each handler before anything else is touched. KeyDown runs first; a key set to
// 0 takes it, and true tells the view not to act. Then each character of the event's text goes to
// KeyPress in turn; a null character takes the key the same way and skips the rest.
bool TZRCustomListView::ViewKeyPress(QKeyEvent* Event) {
    CancelRename();
    const QPointer<TZRCustomListView> self(this);
    int key = Event->key();
    GuardHandler([&] { KeyDown(key, Event->modifiers()); });
    if (!self || key == 0) return true;
    const QString text = Event->text();
    for (QChar character : text) {
        GuardHandler([&] { KeyPress(character); });
        if (!self || character.isNull()) return true;
    }
    return false;
}

void TZRCustomListView::ViewKeyRelease(QKeyEvent* Event) {
    int key = Event->key();
    GuardHandler([&] { KeyUp(key, Event->modifiers()); });
}

void TZRCustomListView::ViewFocusIn(QFocusEvent* Event) {
    // The press that brought the focus here arrives next.
    FRenameFocusByMouse = Event->reason() == Qt::MouseFocusReason;
    // Focus moving between the views during a style change is no entry into the list.
    if (FSwitchingViews) return;
    // Coming back from a menu or another window clears the flag and reports nothing, matching the
    // DoExit held back when the focus left.
    if (std::exchange(FFocusAway, false)) return;
    GuardHandler([this] { DoEnter(); });
}

void TZRCustomListView::ViewFocusOut(QFocusEvent* Event) {
    // A pending rename is called off even when the focus leaves only for a while.
    CancelRename();
    if (FSwitchingViews) return;
    // A menu or another window has the focus for a while; it comes back here.
    if (Event->reason() == Qt::PopupFocusReason || Event->reason() == Qt::ActiveWindowFocusReason) {
        FFocusAway = true;
        return;
    }
    GuardHandler([this] { DoExit(); });
}

// A left press arms FClickPending and a left release while it is armed fires Click. A double click
// arrives as press, release, double-click event, release: the first release gives Click, the
// double-click event gives DblClick and disarms, and the last release gives no second Click.
void TZRCustomListView::ViewViewportEventDone(QAbstractItemView* View, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        if (mouse->button() == Qt::LeftButton) FClickPending = true;
        const QPoint pos = mouse->position().toPoint();
        // MouseDown runs for every button and gets the viewport position, the coordinates
        // SubItemHitTest takes.
        GuardHandler([&] { MouseDown(mouse->button(), mouse->modifiers(), pos.x(), pos.y()); });
        break;
    }
    case QEvent::MouseButtonRelease:
        // Every release, whatever the button, goes to RenameRelease before the click is decided.
        RenameRelease(View, static_cast<QMouseEvent*>(Event));
        if (static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton && FClickPending) {
            FClickPending = false;
            GuardHandler([this] { Click(); });
        }
        break;
    case QEvent::MouseButtonDblClick:
        // The release that ends a double click is no click of its own.
        FClickPending = false;
        GuardHandler([this] { DblClick(); });
        break;
    case QEvent::MouseMove:
        // Only the shown view sets the hot item; a point on no item gives -1.
        if (FHotTrack && View == ActiveView()) {
            const QModelIndex index =
                View->indexAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
            SetHotItem(index.isValid() ? index.row() : -1);
        }
        break;
    case QEvent::Leave:
        // Leaving the viewport clears the hot item.
        SetHotItem(-1);
        break;
    default:
        break;
    }
}

// --- Look ----------------------------------------------------------------------------------------

void TZRCustomListView::SetGridLines(bool Value) {
    if (FGridLines == Value) return;
    FGridLines = Value;
    // Only the report view is repainted, as the grid lines and the row highlight belong to the
    // report style.
    FReport->viewport()->update();
}

void TZRCustomListView::SetRowSelect(bool Value) {
    if (FRowSelect == Value) return;
    FRowSelect = Value;
    FReport->viewport()->update();
}

void TZRCustomListView::SetFlatScrollBars(bool Value) {
    if (FFlatScrollBars == Value) return;
    FFlatScrollBars = Value;
    // The style is made on first use and parented to the list, so it lives as long as the list and
    // later toggles reuse it.
    if (Value && !FFlatScrollBarStyle) {
        FFlatScrollBarStyle = new FlatScrollBarStyle;
        FFlatScrollBarStyle->setParent(this);
    }
    // Passing nullptr takes the flat style off each bar again.
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(FReport), static_cast<QAbstractItemView*>(FIcons)})
        for (QScrollBar* bar : {view->horizontalScrollBar(), view->verticalScrollBar()})
            bar->setStyle(Value ? FFlatScrollBarStyle : nullptr);
}
