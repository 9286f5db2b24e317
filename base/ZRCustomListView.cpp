#include "base/ZRCustomListView.h"

#include "platform/app/Application.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QFocusEvent>
#include <QFontInfo>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr int kScrollInterval = 100;
constexpr int kSmallIcon = 16;
constexpr int kLargeIcon = 32;

// For the start-up benchmark: when TAVELIN_PAINT_REPORT names a file, each view appends a line
// "<rows> <wall-clock nanoseconds>" to it whenever it has painted with a number of rows other
// than at its last such line, so that a script can tell when a list it handed over showed.
void ReportPaintedRows(int Rows, int& Reported) {
    static const QString file = qEnvironmentVariable("TAVELIN_PAINT_REPORT");
    if (file.isEmpty() || Rows == Reported) return;
    Reported = Rows;
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    QFile report(file);
    if (report.open(QIODevice::WriteOnly | QIODevice::Append))
        report.write(QByteArray::number(Rows) + ' ' + QByteArray::number(qint64(now.count())) +
                     '\n');
}

} // namespace

ScrollZone ScrollZoneAt(int X, int Y, int Width, int Height, int ZoneWidth) {
    if (Y < ZoneWidth) return szTop;
    if (Y > Height - ZoneWidth) return szBottom;
    if (X < ZoneWidth) return szLeft;
    if (X > Width - ZoneWidth) return szRight;
    return szNone;
}

// What the list asks of its views beyond QAbstractItemView's public face.
class TZRCustomListView::ViewAccess {
public:
    virtual ~ViewAccess() = default;
    virtual void InitOption(QStyleOptionViewItem* Option) const = 0;
    virtual bool Editing() const = 0;
    // Opens Index's editor; false when the view cannot edit it.
    virtual bool EditItem(const QModelIndex& Index) = 0;
};

// A Qt view that hands drags, the start of a drag, Select All, the viewport's tips, the mouse,
// the keys and the focus to its list. Not calling the base drag handlers is what keeps Qt's own
// drag auto-scroll and drop indicator out. The list's handlers may destroy the list with its
// views, so a view touches nothing of its own once they have run and it is gone.
template <class Base>
class TZRCustomListView::EventView : public Base, public TZRCustomListView::ViewAccess {
public:
    explicit EventView(TZRCustomListView* owner) : Base(owner), FOwner(owner) {}

    void selectAll() override { FOwner->SelectAll(); }
    void InitOption(QStyleOptionViewItem* Option) const override {
        this->initViewItemOption(Option);
    }
    bool Editing() const override { return this->state() == QAbstractItemView::EditingState; }
    bool EditItem(const QModelIndex& Index) override {
        return this->edit(Index, QAbstractItemView::AllEditTriggers, nullptr);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        FOwner->ViewDragEvent(event, dsDragEnter);
    }
    void dragMoveEvent(QDragMoveEvent* event) override { FOwner->ViewDragEvent(event, dsDragMove); }
    void dragLeaveEvent(QDragLeaveEvent*) override { FOwner->ViewDragLeave(); }
    void dropEvent(QDropEvent* event) override { FOwner->ViewDrop(event); }
    void startDrag(Qt::DropActions actions) override { FOwner->ViewStartDrag(actions); }
    bool viewportEvent(QEvent* event) override {
        if (FOwner->ViewViewportEvent(this, event)) return true;
        switch (event->type()) {
        case QEvent::Paint: {
            const bool handled = Base::viewportEvent(event);
            if (this->model()) ReportPaintedRows(this->model()->rowCount(), FReportedRows);
            return handled;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Leave: {
            const QPointer<QAbstractItemView> self(this);
            const bool handled = Base::viewportEvent(event);
            if (self) FOwner->ViewViewportEventDone(this, event);
            return handled;
        }
        default:
            return Base::viewportEvent(event);
        }
    }
    void keyPressEvent(QKeyEvent* event) override {
        const QPointer<QAbstractItemView> self(this);
        if (FOwner->ViewKeyPress(event)) {
            event->accept();
            return;
        }
        if (self) Base::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        const QPointer<QAbstractItemView> self(this);
        FOwner->ViewKeyRelease(event);
        if (self) Base::keyReleaseEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        Base::focusInEvent(event);
        FOwner->ViewFocusIn(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        Base::focusOutEvent(event);
        FOwner->ViewFocusOut(event);
    }

private:
    TZRCustomListView* FOwner;
    int FReportedRows = -1;
};

// The views' delegate; it lends the list the per-item style options it paints with, and draws
// the report style's grid lines and its selection when the row is not selected as a whole.
class TZRCustomListView::ItemDelegate : public QStyledItemDelegate {
public:
    ItemDelegate(TZRCustomListView* List, QAbstractItemView* View)
        : QStyledItemDelegate(View), FList(List), FView(View) {}
    void Fill(QStyleOptionViewItem* Option, const QModelIndex& Index) const {
        initStyleOption(Option, Index);
    }
    void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override {
        QStyledItemDelegate::initStyleOption(Option, Index);
        // While hot tracking is on, the caption of the item under the pointer is underlined in
        // the link colour, so that the user sees which item a click takes.
        if (FList->FHotTrack && Index.column() == 0 && Index.row() == FList->FHotItem) {
            Option->font.setUnderline(true);
            Option->palette.setBrush(QPalette::Text, Option->palette.brush(QPalette::Link));
        }
    }
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        const bool report = FView == FList->FReport;
        if (!report) {
            QStyledItemDelegate::paint(Painter, Option, Index);
            return;
        }
        QStyleOptionViewItem option(Option);
        if (!FList->FRowSelect && Index.column() > 0) option.state &= ~QStyle::State_Selected;
        QStyledItemDelegate::paint(Painter, option, Index);
        if (FList->FGridLines) {
            // The right and bottom edge of every cell: together they draw the whole grid.
            Painter->save();
            Painter->setPen(Option.palette.color(QPalette::Midlight));
            const QRect cell = Option.rect;
            Painter->drawLine(cell.bottomLeft(), cell.bottomRight());
            Painter->drawLine(cell.topRight(), cell.bottomRight());
            Painter->restore();
        }
    }

private:
    TZRCustomListView* FList;
    QAbstractItemView* FView;
};

namespace {

// Scroll bars without bevels: a plain groove, a filled thumb and arrows on flat buttons. The
// measurements stay those of the application's style, so the bars keep their size.
class FlatScrollBarStyle : public QProxyStyle {
public:
    // Draws over a copy of the application's style, which it owns.
    FlatScrollBarStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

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
            if (!(bar->subControls & arrow.Part)) continue;
            const QRect rect = subControlRect(CC_ScrollBar, bar, arrow.Part, Widget);
            const bool pressed =
                (bar->activeSubControls & arrow.Part) && (bar->state & State_Sunken);
            Painter->fillRect(rect, palette.color(pressed ? QPalette::Mid : QPalette::Button));
            QStyleOption glyph(*bar);
            glyph.rect = rect.adjusted(3, 3, -3, -3);
            glyph.state = enabled ? State_Enabled : State_None;
            drawPrimitive(arrow.Arrow, &glyph, Painter, Widget);
        }
        if ((bar->subControls & SC_ScrollBarSlider) && enabled && bar->maximum > bar->minimum) {
            const QRect thumb = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, Widget);
            const bool active = bar->activeSubControls & SC_ScrollBarSlider;
            Painter->fillRect(thumb, palette.color(active ? QPalette::Dark : QPalette::Mid));
        }
    }
};

} // namespace

TZRCustomListView::TZRCustomListView(QWidget* parent) : QWidget(parent) {
    FStack = new QStackedLayout(this);
    FStack->setContentsMargins(0, 0, 0, 0);

    auto* report = new EventView<QTreeView>(this);
    report->setRootIsDecorated(false);
    report->setItemsExpandable(false);
    report->setUniformRowHeights(true);
    report->setAllColumnsShowFocus(true);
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
        view->setItemDelegate(new ItemDelegate(this, view));
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setTextElideMode(Qt::ElideRight);
        view->setAcceptDrops(true);
        view->viewport()->setAcceptDrops(true);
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
    FScrollTimer->stop();
    FTipTimer->stop();
    FRenameTimer->stop();
    // The views hand their events to this list, so they go before it does: QWidget's own
    // destruction still sends them events (hiding, losing the focus).
    delete FReport;
    delete FIcons;
}

void TZRCustomListView::SetModel(QAbstractItemModel* Model) {
    if (Model == FModel && (Model || !FSelection)) return;
    HideInfoTip();
    QItemSelectionModel* old = FSelection;
    FSelection = nullptr;
    FModel = Model;
    // Each view makes a selection model of its own here, which replaces the shared one.
    FReport->setModel(Model);
    FIcons->setModel(Model);
    delete old;
    if (!Model) return;
    QItemSelectionModel* made[] = {FReport->selectionModel(), FIcons->selectionModel()};
    FSelection = new QItemSelectionModel(Model, this);
    FReport->setSelectionModel(FSelection);
    FIcons->setSelectionModel(FSelection);
    for (QItemSelectionModel* own : made)
        delete own;
    connect(FSelection, &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                SelectionModelChanged(selected, deselected);
            });
}

QAbstractItemModel* TZRCustomListView::Model() const {
    return FModel.data();
}

int TZRCustomListView::ItemCount() const {
    return FModel ? FModel->rowCount() : 0;
}

QModelIndex TZRCustomListView::RowIndex(int Row) const {
    if (!FModel || Row < 0 || Row >= FModel->rowCount()) return {};
    return FModel->index(Row, 0);
}

void TZRCustomListView::SetViewStyle(TViewStyle Value) {
    if (Value < vsIcon || Value > vsReport || Value == FViewStyle) return;
    FViewStyle = Value;
    ApplyViewStyle();
}

void TZRCustomListView::ApplyViewStyle() {
    const bool hadFocus = hasFocus() || (focusProxy() && focusProxy()->hasFocus());
    if (FViewStyle != vsReport) {
        const QFontMetrics metrics(font());
        const int textWidth = metrics.averageCharWidth() * 24;
        if (FViewStyle == vsIcon) {
            FIcons->setViewMode(QListView::IconMode);
            FIcons->setFlow(QListView::LeftToRight);
            FIcons->setIconSize(QSize(kLargeIcon, kLargeIcon));
            FIcons->setWordWrap(true);
            FIcons->setGridSize(QSize(std::max(kLargeIcon * 3, metrics.averageCharWidth() * 13),
                                      kLargeIcon + 2 * metrics.lineSpacing() + 12));
        } else {
            FIcons->setViewMode(QListView::ListMode);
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
        FIcons->setResizeMode(QListView::Adjust);
    }
    FReport->setIconSize(QSize(kSmallIcon, kSmallIcon));
    QAbstractItemView* view = ActiveView();
    FSwitchingViews = true;
    FStack->setCurrentWidget(view);
    setFocusProxy(view);
    if (hadFocus) view->setFocus();
    FSwitchingViews = false;
    SetHotItem(-1);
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
    FSelection->select(index,
                       (Selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                           QItemSelectionModel::Rows);
}

int TZRCustomListView::SelCount() const {
    if (!FSelection) return 0;
    // Ranges may overlap or cover one row once per column: each row counts once. Counted over
    // the ranges' spans, not row by row, because the status line asks on every change and a
    // whole list of thousands of rows is often selected.
    std::vector<std::pair<int, int>> spans;
    for (const QItemSelectionRange& range : FSelection->selection())
        spans.emplace_back(range.top(), range.bottom());
    std::sort(spans.begin(), spans.end());
    int count = 0;
    int covered = -1;
    for (const auto& [top, bottom] : spans) {
        if (bottom <= covered) continue;
        count += bottom - std::max(top, covered + 1) + 1;
        covered = bottom;
    }
    return count;
}

// --- Selection -----------------------------------------------------------------------------------

void TZRCustomListView::SelectAll() {
    if (!FSelection) return;
    const int count = ItemCount();
    FReportingAll = true;
    if (count > 0)
        FSelection->select(QItemSelection(FModel->index(0, 0), FModel->index(count - 1, 0)),
                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    FReportingAll = false;
    SelectionChanged(-1, true);
}

void TZRCustomListView::SelectNone() {
    if (!FSelection) return;
    FReportingAll = true;
    FSelection->clearSelection();
    FReportingAll = false;
    SelectionChanged(-1, false);
}

void TZRCustomListView::InvertSelection() {
    const int count = ItemCount();
    if (!FSelection || count == 0) return;
    FSelection->select(QItemSelection(FModel->index(0, 0), FModel->index(count - 1, 0)),
                       QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

void TZRCustomListView::SelectionChanged(int, bool) {}

void TZRCustomListView::SelectionModelChanged(const QItemSelection& Selected,
                                              const QItemSelection& Deselected) {
    if (FReportingAll) return;
    // Rows by number: 1 lost the selection, 2 gained it, 3 both (a row whose cells changed but
    // which stays selected), which is no change of the item.
    std::map<int, int> rows;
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
    const auto* access = dynamic_cast<const ViewAccess*>(ActiveView());
    return access && access->Editing();
}

void TZRCustomListView::SetHotTrack(bool Value) {
    FHotTrack = Value;
    if (!Value) SetHotItem(-1);
}

void TZRCustomListView::SetHotItem(int Item) {
    if (Item == FHotItem) return;
    FHotItem = Item;
    ActiveView()->viewport()->update();
}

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
    if (FSwitchingViews) return;
    if (std::exchange(FFocusAway, false)) return;
    GuardHandler([this] { DoEnter(); });
}

void TZRCustomListView::ViewFocusOut(QFocusEvent* Event) {
    CancelRename();
    if (FSwitchingViews) return;
    // A menu or another window has the focus for a while; it comes back here.
    if (Event->reason() == Qt::PopupFocusReason || Event->reason() == Qt::ActiveWindowFocusReason) {
        FFocusAway = true;
        return;
    }
    GuardHandler([this] { DoExit(); });
}

void TZRCustomListView::ViewViewportEventDone(QAbstractItemView* View, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        if (mouse->button() == Qt::LeftButton) FClickPending = true;
        const QPoint pos = mouse->position().toPoint();
        GuardHandler([&] { MouseDown(mouse->button(), mouse->modifiers(), pos.x(), pos.y()); });
        break;
    }
    case QEvent::MouseButtonRelease:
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
        if (FHotTrack && View == ActiveView()) {
            const QModelIndex index =
                View->indexAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
            SetHotItem(index.isValid() ? index.row() : -1);
        }
        break;
    case QEvent::Leave:
        SetHotItem(-1);
        break;
    default:
        break;
    }
}

// --- Geometry ------------------------------------------------------------------------------------

QStyleOptionViewItem TZRCustomListView::ItemOption(QAbstractItemView* View,
                                                   const QModelIndex& Index) const {
    QStyleOptionViewItem option;
    if (auto* access = dynamic_cast<ViewAccess*>(View)) access->InitOption(&option);
    option.rect = View->visualRect(Index);
    if (const auto* delegate = dynamic_cast<const ItemDelegate*>(View->itemDelegate()))
        delegate->Fill(&option, Index);
    return option;
}

bool TZRCustomListView::GetSubItemRect(int Item, int SubItem, ItemPart Part, QRect& Rect) const {
    const QModelIndex item = RowIndex(Item);
    if (!item.isValid() || SubItem < 0) return false;
    QAbstractItemView* view = ActiveView();
    QModelIndex index = item;
    if (FViewStyle == vsReport) {
        if (SubItem >= FModel->columnCount()) return false;
        index = FModel->index(Item, SubItem);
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
    const TApplication* app = Application();
    FTipTimer->setInterval(app ? app->HintPause() : 500);
    FTipHidePause = app ? app->HintHidePause() : 2500;
}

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
        fits = wrapped.width() <= room.width() && wrapped.height() <= room.height();
    } else
        fits = metrics.horizontalAdvance(option.text) <= room.width();
    return fits ? QString() : option.text;
}

bool TZRCustomListView::ViewViewportEvent(QAbstractItemView* View, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::ToolTip:
        // The list decides when tips show, with the application's delays.
        return true;
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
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
        if (View == FTipView && index == FTipIndex) break;
        HideInfoTip();
        FTipView = View;
        FTipIndex = index;
        FTipPos = pos;
        if (index.isValid()) FTipTimer->start();
        break;
    }
    case QEvent::MouseButtonPress:
        HideInfoTip();
        RenamePress(View, static_cast<QMouseEvent*>(Event));
        break;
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
    if (!Index.isValid() || Index.column() != 0) return false;
    const QStyleOptionViewItem option = ItemOption(View, Index);
    const QRect label = View->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, View);
    // The name as it is drawn, not the empty rest of its column.
    const int margin = View->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, View) + 1;
    const int width = QFontMetrics(option.font).horizontalAdvance(option.text) + 2 * margin;
    QRect name = label;
    if (option.displayAlignment & Qt::AlignRight)
        name.setLeft(std::max(label.left(), label.right() + 1 - width));
    else if (!(option.displayAlignment & Qt::AlignHCenter))
        name.setWidth(std::min(label.width(), width));
    return name.contains(Pos);
}

void TZRCustomListView::RenamePress(QAbstractItemView* View, const QMouseEvent* Event) {
    CancelRename();
    // The click that brings the focus into the list only focuses it.
    if (std::exchange(FRenameFocusByMouse, false)) return;
    if (Event->button() != Qt::LeftButton || Event->modifiers() != Qt::NoModifier) return;
    // Hot-tracked lists act on a single click already.
    if (FHotTrack || !View->hasFocus() || IsEditing() || !FSelection) return;
    const QPoint pos = Event->position().toPoint();
    const QModelIndex index = View->indexAt(pos);
    if (!index.isValid() || index.row() != View->currentIndex().row() ||
        !FSelection->isSelected(RowIndex(index.row())) || !IsOnItemName(View, index, pos))
        return;
    FRenameView = View;
    FRenameIndex = index;
    FRenamePressPos = pos;
}

void TZRCustomListView::RenameRelease(QAbstractItemView* View, const QMouseEvent* Event) {
    if (!FRenameIndex.isValid() || View != FRenameView || Event->button() != Qt::LeftButton) return;
    const QPoint pos = Event->position().toPoint();
    const QModelIndex index = View->indexAt(pos);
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
    const QModelIndex index = FRenameIndex;
    QAbstractItemView* view = FRenameView;
    CancelRename();
    if (!index.isValid() || view != ActiveView() || !view->hasFocus() || IsEditing()) return;
    // The item must still be the one the user clicked twice: focused and selected.
    if (view->currentIndex().row() != index.row() || !FSelection ||
        !FSelection->isSelected(RowIndex(index.row())))
        return;
    if (!(index.flags() & Qt::ItemIsEditable)) return;
    if (auto* access = dynamic_cast<ViewAccess*>(view)) access->EditItem(index);
}

void TZRCustomListView::HideInfoTip() {
    FTipTimer->stop();
    if (FTipView && QToolTip::isVisible()) QToolTip::hideText();
    FTipView = nullptr;
    FTipIndex = QPersistentModelIndex();
}

void TZRCustomListView::ShowInfoTip() {
    if (!FTipView || !FTipIndex.isValid() || FTipView != ActiveView()) return;
    const QModelIndex index = FTipIndex;
    const QString text = InfoTip(FTipView, index);
    if (text.isEmpty()) return;
    QWidget* viewport = FTipView->viewport();
    QToolTip::showText(viewport->mapToGlobal(FTipPos), text, viewport, FTipView->visualRect(index),
                       FTipHidePause);
}

// --- Dragging ------------------------------------------------------------------------------------

void TZRCustomListView::DragOver(QObject* Source, const QMimeData*, QPoint Pos, TDragState State,
                                 bool&) {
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

void TZRCustomListView::DragDrop(QObject*, const QMimeData*, QPoint) {}

void TZRCustomListView::DragCanceled() {}

bool TZRCustomListView::ScrollTimerActive() const {
    return FScrollTimer->isActive();
}

void TZRCustomListView::ScrollTimerTimer() {
    if (FScrollZone == szNone) return;
    // Only drags between the program's lists scroll; the source may be one of a list's views.
    bool fromList = false;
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
        Event->ignore();
    }
}

void TZRCustomListView::ViewDragLeave() {
    bool accept = false;
    DragOver(FDragSource, nullptr, FDragPos, dsDragLeave, accept);
    FDragAccepted = false;
}

void TZRCustomListView::ViewDrop(QDropEvent* Event) {
    FScrollTimer->stop();
    FScrollZone = szNone;
    if (!FDragAccepted) {
        Event->ignore();
        return;
    }
    FDragAccepted = false;
    Event->acceptProposedAction();
    DragDrop(Event->source(), Event->mimeData(), Event->position().toPoint());
}

void TZRCustomListView::StartDrag(Qt::DropActions Actions) {
    if (!FModel || !FSelection) return;
    QModelIndexList rows = FSelection->selectedRows(0);
    if (rows.isEmpty()) return;
    std::sort(rows.begin(), rows.end());
    QMimeData* data = FModel->mimeData(rows);
    if (!data) return;
    // Qt deletes the drag when it ends.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const QIcon icon = qvariant_cast<QIcon>(rows.front().data(Qt::DecorationRole));
    if (!icon.isNull()) drag->setPixmap(icon.pixmap(kLargeIcon));
    const Qt::DropAction preferred = (Actions & Qt::MoveAction) ? Qt::MoveAction : Qt::CopyAction;
    if (drag->exec(Actions, preferred) == Qt::IgnoreAction) DragCanceled();
}

// --- Look ----------------------------------------------------------------------------------------

void TZRCustomListView::SetGridLines(bool Value) {
    if (FGridLines == Value) return;
    FGridLines = Value;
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
    if (Value && !FFlatScrollBarStyle) {
        FFlatScrollBarStyle = new FlatScrollBarStyle;
        FFlatScrollBarStyle->setParent(this);
    }
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(FReport), static_cast<QAbstractItemView*>(FIcons)})
        for (QScrollBar* bar : {view->horizontalScrollBar(), view->verticalScrollBar()})
            bar->setStyle(Value ? FFlatScrollBarStyle : nullptr);
}
