#pragma once

// The list view's insides, shared by its two source files: ZRCustomListView.cpp (the views, the
// model, selection, keys and focus, the look) and ZRCustomListViewPointer.cpp (what the pointer
// does over the rows: geometry and hit tests, info tips, the slow click's rename, dragging).
// Nothing else includes it.

#include "base/ZRCustomListView.h"

#include "base/ListItemDelegate.h"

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
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace zrlistview {

constexpr int kScrollInterval = 100;
constexpr int kSmallIcon = 16;
constexpr int kLargeIcon = 32;

// For the start-up benchmark: when TAVELIN_PAINT_REPORT names a file, each view appends a line
// "<rows> <wall-clock nanoseconds>" to it whenever it has painted with a number of rows other
// than at its last such line, so that a script can tell when a list it handed over showed.
void ReportPaintedRows(int Rows, int& Reported);

} // namespace zrlistview

// The two source files are this one unit in parts.
using namespace zrlistview;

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
