/*
 * Drives a TZRCustomListView over a three-column QStandardItemModel through direct calls and
 * synthetic Qt mouse, key and drag events. It checks the selection and focus reports, edge
 * scrolling during drags, sub-item geometry, info tips, hot tracking and drawing options.
 * RecordingList overrides the base's hooks to log each SelectionChanged call and to count drops
 * and drag starts, and re-exports the scroll-zone and timer members so tests can read them and
 * tick the timer by hand. ListFixture owns the model and the list, and Show must run before a test
 * touches the list.
 */
#include "base/ZRCustomListView.h"

#include "platform/app/Application.h"
#include "platform/app/SysUtils.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using tavtest::WaitFor;

// A list that records what the base reports and opens its protected parts to the tests.
class RecordingList : public TZRCustomListView {
public:
    using TZRCustomListView::CurrentScrollZone;
    using TZRCustomListView::ScrollTimerActive;
    using TZRCustomListView::ScrollTimerTimer;

    // One entry per SelectionChanged call, as (item, selected), in call order. An item of -1
    // stands for a change to every item at once, as the SelectAll and SelectNone cases expect.
    std::vector<std::pair<int, bool>> Changes;
    int Drops = 0;
    int DragStarts = 0;
    // Drops are taken only when the dragged text is this.
    QString Acceptable = QStringLiteral("take me");

    // Sets Accept before the base runs, so the base sees the decision already made. With null
    // data, as in the edge-scroll test, Accept starts false, and the test checks that the base
    // leaves it false.
    void DragOver(QObject* Source, const QMimeData* Data, QPoint Pos, TDragState State,
                  bool& Accept) override {
        Accept = Data && Data->text() == Acceptable;
        TZRCustomListView::DragOver(Source, Data, Pos, State, Accept);
    }

protected:
    // Only records; the base version is not called.
    void SelectionChanged(int Item, bool Selected) override {
        Changes.emplace_back(Item, Selected);
    }
    void DragDrop(QObject*, const QMimeData*, QPoint) override { ++Drops; }
    void StartDrag(Qt::DropActions) override { ++DragStarts; }
};

QIcon SquareIcon() {
    // Larger than any style draws it, so the view's icon size decides.
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::darkCyan);
    return QIcon(pixmap);
}

// Rows "Item 0" .. with a second and third column, an icon on the first.
std::unique_ptr<QStandardItemModel> MakeModel(int rows) {
    // Three columns give the report view sub-items 1 and 2 for the hit-test and grid tests. Only
    // column 0 gets an icon, so a column 1 icon rectangle comes out with zero width.
    auto model = std::make_unique<QStandardItemModel>(rows, 3);
    for (int row = 0; row < rows; ++row) {
        auto* name = new QStandardItem(SquareIcon(), QStringLiteral("Item %1").arg(row));
        model->setItem(row, 0, name);
        model->setItem(row, 1, new QStandardItem(QStringLiteral("%1 kB").arg(row)));
        model->setItem(row, 2, new QStandardItem(QStringLiteral("Wave sound")));
    }
    return model;
}

class ListFixture : public ::testing::Test {
protected:
    // Installs the model, turns on multi-select and fixes an 11-pixel font so the geometry the
    // tests read depends less on desktop font settings. With 300 rows the 200-pixel-high list has
    // a scroll range to work with.
    void Show(int rows) {
        Model = MakeModel(rows);
        List.SetModel(Model.get());
        List.SetMultiSelect(true);
        QFont font = List.font();
        font.setPixelSize(11);
        List.setFont(font);
        List.resize(320, 200);
        List.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&List));
    }
    // Asks each row through ItemSelected rather than reading the selection model, so it checks the
    // list's own answer. Rows come out in ascending order.
    QList<int> SelectedRows() const {
        QList<int> rows;
        for (int row = 0; row < List.ItemCount(); ++row)
            if (List.ItemSelected(row)) rows << row;
        return rows;
    }
    std::unique_ptr<QStandardItemModel> Model;
    // Declared after Model, so it is destroyed first and never outlives the model it shows.
    RecordingList List;
};

TEST(ScrollZone, EdgeZonesStartOnePixelInsideTheZoneWidth) {
    // A zone width of 11 in a client area of 200 x 100.
    struct Case {
        int X, Y;
        ScrollZone Zone;
    };
    // With width 11, the top and left zones take coordinates 0 to 10, and the bottom and right
    // zones start at size minus width plus one: 100 - 11 + 1 = 90 and 200 - 11 + 1 = 190. Corners
    // go to top or bottom, never to the sides. Points outside the area still map to an edge, as y
    // = -3 and y = 100 show.
    const Case cases[] = {
        {50, 10, szTop},   {50, 11, szNone}, {50, 0, szTop},     {50, -3, szTop},
        {50, 88, szNone},  {50, 89, szNone}, {50, 90, szBottom}, {50, 100, szBottom},
        {10, 50, szLeft},  {11, 50, szNone}, {189, 50, szNone},  {190, 50, szRight},
        {5, 5, szTop},     {195, 5, szTop},  {5, 95, szBottom},  {195, 95, szBottom},
        {100, 50, szNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollZoneAt(c.X, c.Y, 200, 100, 11), c.Zone) << c.X << "," << c.Y;
}

TEST_F(ListFixture, DragsFromTheListsScrollAtTheEdgesAndOthersDoNot) {
    Show(300);
    QScrollBar* bar = List.ActiveView()->verticalScrollBar();
    // Starting in the middle of the range leaves room to scroll both up and down.
    bar->setValue(bar->maximum() / 2);
    const int middle = bar->value();
    const int height = List.ActiveView()->viewport()->height();
    RecordingList otherList;
    QTreeView tree;

    bool accept = false;
    List.DragOver(&otherList, nullptr, QPoint(60, 10), dsDragMove, accept);
    EXPECT_EQ(List.CurrentScrollZone(), szTop);
    EXPECT_TRUE(List.ScrollTimerActive());
    EXPECT_FALSE(accept) << "the edge scrolling never accepts a drop";
    // The condition asks for more than one step up, so more than one timer tick must have
    // scrolled.
    ASSERT_TRUE(WaitFor([&] { return bar->value() < middle - 1; }, 5000)) << "one line a tick";

    List.DragOver(&otherList, nullptr, QPoint(60, height / 2), dsDragMove, accept);
    EXPECT_FALSE(List.ScrollTimerActive()) << "the middle stops it";
    const int stopped = bar->value();
    List.DragOver(&otherList, nullptr, QPoint(60, height - 5), dsDragMove, accept);
    ASSERT_TRUE(WaitFor([&] { return bar->value() > stopped; }, 5000));
    List.DragOver(&otherList, nullptr, QPoint(60, height - 5), dsDragLeave, accept);
    EXPECT_FALSE(List.ScrollTimerActive()) << "leaving stops it";
    // A drag entering at a point inside the zone does not start the timer; the earlier moves show
    // that a dsDragMove does.
    List.DragOver(&otherList, nullptr, QPoint(60, 5), dsDragEnter, accept);
    EXPECT_FALSE(List.ScrollTimerActive()) << "only a move in the zone starts it";

    // The source may be a view inside another list.
    List.DragOver(otherList.ActiveView(), nullptr, QPoint(60, 5), dsDragMove, accept);
    const int before = bar->value();
    List.ScrollTimerTimer();
    EXPECT_EQ(bar->value(), before - 1);

    // A source that is neither a list nor inside one still starts the timer, but its ticks scroll
    // nothing.
    List.DragOver(&tree, nullptr, QPoint(60, 5), dsDragMove, accept);
    EXPECT_TRUE(List.ScrollTimerActive());
    List.ScrollTimerTimer();
    EXPECT_EQ(bar->value(), before - 1) << "a drag from another control scrolls nothing";
    List.DragOver(nullptr, nullptr, QPoint(60, 5), dsDragMove, accept);
    List.ScrollTimerTimer();
    EXPECT_EQ(bar->value(), before - 1) << "nor one from another program";
    // A move to the middle stops the timer, as checked above, before the test's objects go away.
    List.DragOver(nullptr, nullptr, QPoint(60, height / 2), dsDragMove, accept);
}

TEST_F(ListFixture, SideZonesScrollSideways) {
    Show(300);
    // The test expects list style to lay the 300 rows out so they need horizontal scrolling.
    // WaitFor gives the layout time to give the bar a range.
    List.SetViewStyle(vsList);
    QScrollBar* bar = List.ActiveView()->horizontalScrollBar();
    ASSERT_TRUE(WaitFor([&] { return bar->maximum() > 0; }, 5000));
    const int width = List.ActiveView()->viewport()->width();
    RecordingList otherList;
    bool accept = false;
    // width - 3 is inside the right zone, and y = 60 stays clear of the top and bottom zones.
    List.DragOver(&otherList, nullptr, QPoint(width - 3, 60), dsDragMove, accept);
    EXPECT_EQ(List.CurrentScrollZone(), szRight);
    ASSERT_TRUE(WaitFor([&] { return bar->value() > 0; }, 5000));
    List.DragOver(&otherList, nullptr, QPoint(width / 2, 60), dsDragLeave, accept);
}

TEST_F(ListFixture, QtDragEventsReachTheListAndQtsOwnAutoScrollStaysOff) {
    Show(300);
    QAbstractItemView* view = List.ActiveView();
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    const int middle = bar->value();
    QWidget* viewport = view->viewport();

    QMimeData refused;
    refused.setText(QStringLiteral("no"));
    QDragEnterEvent enter(QPoint(60, 5), Qt::CopyAction | Qt::MoveAction, &refused, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted()) << "taken, so that the moves keep coming";
    // Same point and data as the enter. The text "no" differs from Acceptable, so the move is
    // refused, yet (60, 5) is in the top zone and starts the timer.
    QDragMoveEvent move(QPoint(60, 5), Qt::CopyAction | Qt::MoveAction, &refused, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    EXPECT_FALSE(move.isAccepted());
    EXPECT_TRUE(List.ScrollTimerActive());

    // Qt's own drag scrolling would have moved the view within a few of the list's ticks; the
    // list's own ticks do nothing for a drag that comes from no list.
    QTimer* timer = List.findChild<QTimer*>(QStringLiteral("ScrollTimer"));
    ASSERT_NE(timer, nullptr);
    int ticks = 0;
    QObject::connect(timer, &QTimer::timeout, [&] { ++ticks; });
    ASSERT_TRUE(WaitFor([&] { return ticks >= 4; }, 5000));
    // Four ticks with the bar unmoved shows two things: the list's ticks skipped a drag whose
    // source is no list, and Qt's own drag scrolling did not move the view either.
    EXPECT_EQ(bar->value(), middle);

    QDropEvent refusedDrop(QPointF(60, 50), Qt::CopyAction, &refused, Qt::LeftButton,
                           Qt::NoModifier);
    // The refused data means DragDrop is not reached, so Drops stays 0; the drop still stops the
    // timer.
    QApplication::sendEvent(viewport, &refusedDrop);
    EXPECT_EQ(List.Drops, 0);
    EXPECT_FALSE(List.ScrollTimerActive()) << "a drop ends the scrolling";

    // A second drag, of something the list takes.
    QMimeData taken;
    taken.setText(List.Acceptable);
    // This drag stays at (60, 50), clear of the top zone, so it starts no scrolling. Its text
    // matches Acceptable, so the move and the drop are taken.
    QDragEnterEvent enterAgain(QPoint(60, 50), Qt::CopyAction, &taken, Qt::LeftButton,
                               Qt::NoModifier);
    QApplication::sendEvent(viewport, &enterAgain);
    QDragMoveEvent accepted(QPoint(60, 50), Qt::CopyAction, &taken, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &accepted);
    EXPECT_TRUE(accepted.isAccepted());
    QDropEvent drop(QPointF(60, 50), Qt::CopyAction, &taken, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_EQ(List.Drops, 1);

    // A third, that leaves again.
    QApplication::sendEvent(viewport, &enter);
    QApplication::sendEvent(viewport, &move);
    EXPECT_TRUE(List.ScrollTimerActive());
    QDragLeaveEvent leave;
    QApplication::sendEvent(viewport, &leave);
    EXPECT_FALSE(List.ScrollTimerActive());
}

TEST_F(ListFixture, ItemIndexIsTheFocusNotTheSelectionInEveryStyle) {
    Show(4);
    // Qt gives a view that gains the keyboard focus a focused item; take it away.
    List.SetItemIndex(-1);
    List.SetItemSelected(1, true);
    List.SetItemSelected(2, true);
    // Items are selected but none has the focus, so GetItemIndex reads the focused item, not a
    // selected one.
    EXPECT_EQ(List.GetItemIndex(), -1) << "selected items, none focused";
    List.Changes.clear();
    List.SetItemIndex(3);
    EXPECT_EQ(List.GetItemIndex(), 3);
    EXPECT_EQ(SelectedRows(), (QList<int>{1, 2})) << "the focus leaves the selection alone";
    EXPECT_TRUE(List.Changes.empty()) << "a change of the focus alone is no selection change";

    // Each style must show the same focus and selection. The check after the loop confirms that
    // the icon and report views share one selection model.
    for (TViewStyle style : {vsIcon, vsSmallIcon, vsList, vsReport}) {
        List.SetViewStyle(style);
        EXPECT_EQ(List.ViewStyle(), style);
        EXPECT_EQ(List.ActiveView()->isVisible(), true);
        EXPECT_EQ(List.GetItemIndex(), 3) << style;
        EXPECT_EQ(SelectedRows(), (QList<int>{1, 2})) << style;
        EXPECT_EQ(List.ActiveView()->selectionModel(), List.SelectionModel()) << style;
    }
    EXPECT_EQ(List.IconView()->selectionModel(), List.ReportView()->selectionModel());
    List.SetItemIndex(-1);
    EXPECT_EQ(List.GetItemIndex(), -1);
    // Only items 0 to 3 exist, so 7 leaves the focus at -1.
    List.SetItemIndex(7);
    EXPECT_EQ(List.GetItemIndex(), -1) << "no such item: nothing changes";
}

TEST_F(ListFixture, SelectionCommandsReportEachItemOrAllAtOnce) {
    Show(4);
    using Changes = std::vector<std::pair<int, bool>>;
    enum Command { Invert, All, None };
    struct Case {
        QList<int> Before;
        Command Run;
        Changes Reported;
        QList<int> After;
    };
    // Invert reports every item separately in index order, since each one changes. All and None
    // report once with item -1 whatever was selected before, even when nothing was, as the last
    // case shows.
    const Case cases[] = {
        {{0, 2}, Invert, {{0, false}, {1, true}, {2, false}, {3, true}}, {1, 3}},
        {{}, Invert, {{0, true}, {1, true}, {2, true}, {3, true}}, {0, 1, 2, 3}},
        {{0, 1, 2, 3}, Invert, {{0, false}, {1, false}, {2, false}, {3, false}}, {}},
        {{1}, All, {{-1, true}}, {0, 1, 2, 3}},
        {{1, 3}, None, {{-1, false}}, {}},
        {{}, None, {{-1, false}}, {}},
    };
    for (const Case& c : cases) {
        // Each case starts from no selection. Changes is cleared after the Before rows are set, so
        // only the command's own reports are compared.
        List.SelectNone();
        for (int row : c.Before)
            List.SetItemSelected(row, true);
        List.Changes.clear();
        switch (c.Run) {
        case Invert:
            List.InvertSelection();
            break;
        case All:
            List.SelectAll();
            break;
        case None:
            List.SelectNone();
            break;
        }
        // &c - cases is the index of the current case in the table.
        EXPECT_EQ(List.Changes, c.Reported) << "case " << (&c - cases);
        EXPECT_EQ(SelectedRows(), c.After) << "case " << (&c - cases);
        EXPECT_EQ(List.SelCount(), c.After.size());
    }

    // A click selects one item and deselects the others, each reported once in index order.
    List.SelectNone();
    List.SetItemSelected(0, true);
    List.SetItemSelected(3, true);
    List.Changes.clear();
    QRect rect;
    ASSERT_TRUE(List.GetSubItemRect(1, 0, ItemPart::Label, rect));
    QTest::mouseClick(List.ActiveView()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    // Items 0 and 3 were selected and 1 was not. Item 2 was unselected and stays so, so it is not
    // reported.
    EXPECT_EQ(List.Changes, (Changes{{0, false}, {1, true}, {3, false}}));
    EXPECT_EQ(List.GetItemIndex(), 1);

    // The keyboard's Select All is the list's command.
    List.Changes.clear();
    List.ActiveView()->setFocus();
    // Ctrl+A must go through the list's SelectAll, giving a single -1 report rather than one per
    // item.
    QTest::keyClick(List.ActiveView(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(List.Changes, (Changes{{-1, true}}));
    EXPECT_EQ(SelectedRows(), (QList<int>{0, 1, 2, 3}));
}

TEST_F(ListFixture, SubItemRectanglesAndHitTestsAgree) {
    Show(5);
    // The test expects the list to start in report style, so each cell's bounds equal the report
    // view's visualRect.
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 3; ++column) {
            QRect bounds;
            ASSERT_TRUE(List.GetSubItemRect(row, column, ItemPart::Bounds, bounds));
            EXPECT_EQ(bounds, List.ReportView()->visualRect(Model->index(row, column)));
            // -5 is a sentinel showing whether the call wrote the arguments.
            int item = -5, subItem = -5;
            EXPECT_EQ(List.SubItemHitTest(bounds.center().x(), bounds.center().y(), item, subItem),
                      row);
            EXPECT_EQ(item, row);
            EXPECT_EQ(subItem, column);
        }
    QRect icon, label, bounds;
    ASSERT_TRUE(List.GetSubItemRect(2, 0, ItemPart::Icon, icon));
    ASSERT_TRUE(List.GetSubItemRect(2, 0, ItemPart::Label, label));
    ASSERT_TRUE(List.GetSubItemRect(2, 0, ItemPart::Bounds, bounds));
    // 16 x 16 although the pixmap is 48 x 48, so the view's icon size decides.
    EXPECT_EQ(icon.size(), QSize(16, 16));
    EXPECT_LE(icon.right(), label.left()) << "the icon comes before the text";
    EXPECT_TRUE(bounds.contains(icon) && bounds.contains(label));
    ASSERT_TRUE(List.GetSubItemRect(2, 1, ItemPart::Icon, icon));
    EXPECT_EQ(icon.width(), 0) << "a column without an image";

    // A hidden column still has a rectangle: zero wide, on the row's line.
    List.ReportView()->setColumnHidden(1, true);
    ASSERT_TRUE(List.GetSubItemRect(2, 1, ItemPart::Bounds, bounds));
    EXPECT_EQ(bounds.width(), 0);
    EXPECT_EQ(bounds.top(), List.ReportView()->visualRect(Model->index(2, 0)).top());
    List.ReportView()->setColumnHidden(1, false);

    QRect none;
    EXPECT_FALSE(List.GetSubItemRect(5, 0, ItemPart::Bounds, none)) << "no such item";
    EXPECT_FALSE(List.GetSubItemRect(0, 3, ItemPart::Bounds, none)) << "no such column";
    int item = -5, subItem = -5;
    // Two pixels above the bottom of the 200-pixel list, well below the fifth row.
    const int below = List.ActiveView()->viewport()->height() - 2;
    EXPECT_EQ(List.SubItemHitTest(10, below, item, subItem), -1);
    EXPECT_EQ(item, -5) << "nothing hit leaves the arguments alone";
    EXPECT_EQ(subItem, -5);

    // Only column 0 exists outside report style. The icon is 32 x 32 in icon style and 16 x 16 in
    // the others.
    for (TViewStyle style : {vsIcon, vsSmallIcon, vsList}) {
        List.SetViewStyle(style);
        EXPECT_FALSE(List.GetSubItemRect(1, 1, ItemPart::Bounds, none))
            << "no sub-items: " << style;
        ASSERT_TRUE(List.GetSubItemRect(3, 0, ItemPart::Bounds, bounds));
        ASSERT_TRUE(List.GetSubItemRect(3, 0, ItemPart::Icon, icon));
        EXPECT_EQ(icon.size(), style == vsIcon ? QSize(32, 32) : QSize(16, 16)) << style;
        EXPECT_EQ(List.SubItemHitTest(bounds.center().x(), bounds.center().y(), item, subItem), 3);
        EXPECT_EQ(subItem, 0);
    }
}

TEST_F(ListFixture, InfoTipsShowTextThatDoesNotFitAfterTheHintPause) {
    TApplication* app = Application();
    ASSERT_NE(app, nullptr);
    const int pause = app->HintPause();
    // The previous pause is saved and restored at the end. A 50 ms pause makes the tip appear well
    // inside WaitFor's limit.
    app->SetHintPause(50);
    Show(3);
    List.SetupInfoTips();
    const QString longName =
        QStringLiteral("A rather long name of a piece of music that cannot fit");
    Model->item(1, 0)->setText(longName);
    Model->item(2, 1)->setToolTip(QStringLiteral("Its own tip"));
    // An 80-pixel first column cuts the long name, while "0 kB" in column 1 still fits.
    List.ReportView()->header()->resizeSection(0, 80);

    QAbstractItemView* view = List.ActiveView();
    EXPECT_EQ(List.InfoTip(view, Model->index(1, 0)), longName);
    EXPECT_EQ(List.InfoTip(view, Model->index(0, 1)), QString()) << "short text fits";
    // An item's own tool tip is returned even though its text fits.
    EXPECT_EQ(List.InfoTip(view, Model->index(2, 1)), u"Its own tip");
    List.ReportView()->header()->resizeSection(0, 600);
    EXPECT_EQ(List.InfoTip(view, Model->index(1, 0)), QString()) << "fits in a wide column";
    List.ReportView()->header()->resizeSection(0, 80);

    QRect rect;
    ASSERT_TRUE(List.GetSubItemRect(1, 0, ItemPart::Label, rect));
    // Sent directly: a pointer that already rests there would make no move.
    QToolTip::hideText();
    // Any tip is hidden first, so the visibility check below can only pass for the tip this move
    // brings.
    QMouseEvent rest(QEvent::MouseMove, rect.center(), view->viewport()->mapToGlobal(rect.center()),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &rest);
    ASSERT_TRUE(WaitFor([] { return QToolTip::isVisible(); }, 5000));
    EXPECT_EQ(QToolTip::text(), longName);
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    EXPECT_FALSE(QToolTip::isVisible()) << "a click puts the tip away";
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());

    // In icon style the long name does not fit under its icon, while "Item 0" does.
    List.SetViewStyle(vsIcon);
    view = List.ActiveView();
    EXPECT_EQ(List.InfoTip(view, Model->index(1, 0)), longName) << "cut short under its icon";
    EXPECT_EQ(List.InfoTip(view, Model->index(0, 0)), QString());
    app->SetHintPause(pause);
}

TEST_F(ListFixture, PressingOnASelectedItemAndMovingStartsADragOnlyInAutomaticMode) {
    Show(3);
    QRect rect;
    ASSERT_TRUE(List.GetSubItemRect(1, 0, ItemPart::Label, rect));
    QWidget* viewport = List.ActiveView()->viewport();
    // Presses, then sends two moves by hand, each farther than startDragDistance, that carry the
    // left button as held, then releases.
    const auto dragFrom = [&](QPoint from) {
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        QPoint to = from;
        for (int step = 0; step < 2; ++step) {
            to += QPoint(0, QApplication::startDragDistance() + 2);
            QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
    };
    // In the default drag mode the same gesture starts no drag.
    dragFrom(rect.center());
    EXPECT_EQ(List.DragStarts, 0);
    List.SetDragMode(dmAutomatic);
    dragFrom(rect.center());
    EXPECT_EQ(List.DragStarts, 1);
}

TEST_F(ListFixture, TheSelectionFollowsExactRowInsertsAndRemovals) {
    Show(6);
    List.SetItemSelected(4, true);
    List.SetItemIndex(4);
    // Two rows inserted in front move the focused and selected item from 4 to 6.
    Model->insertRows(0, 2);
    EXPECT_EQ(List.GetItemIndex(), 6);
    EXPECT_EQ(SelectedRows(), (QList<int>{6}));
    List.SetViewStyle(vsSmallIcon);
    EXPECT_EQ(List.GetItemIndex(), 6);
    // Three rows removed in front move it from 6 to 3.
    Model->removeRows(0, 3);
    EXPECT_EQ(List.GetItemIndex(), 3);
    EXPECT_EQ(SelectedRows(), (QList<int>{3}));

    // Another model starts without selection or focus, and the old one can go.
    auto other = MakeModel(2);
    List.SetModel(other.get());
    EXPECT_EQ(List.GetItemIndex(), -1);
    EXPECT_EQ(List.SelCount(), 0);
    EXPECT_EQ(List.ItemCount(), 2);
    // The old model is destroyed while the list shows the other one. InvertSelection then acts on
    // the two new rows only.
    Model.reset();
    List.InvertSelection();
    EXPECT_EQ(SelectedRows(), (QList<int>{0, 1}));
    List.SetModel(nullptr);
    EXPECT_EQ(List.ItemCount(), 0);
    EXPECT_EQ(List.GetItemIndex(), -1);
    // With no model, SelectAll and InvertSelection have nothing to act on and only need to return.
    List.SelectAll();
    List.InvertSelection();
}

TEST_F(ListFixture, KeysClicksHeaderClicksAndFocusReachTheList) {
    Show(6);
    QStringList input;
    // Returns -1 when nothing is hit, because SubItemHitTest then leaves item as set.
    const auto row = [this](int x, int y) {
        int item = -1, column = -1;
        List.SubItemHitTest(x, y, item, column);
        return item;
    };
    QObject::connect(&List, &TZRCustomListView::Clicked, [&](QObject* sender) {
        EXPECT_EQ(sender, &List);
        input << QStringLiteral("click");
    });
    QObject::connect(&List, &TZRCustomListView::DoubleClicked,
                     [&](QObject*) { input << QStringLiteral("dblclick"); });
    QObject::connect(&List, &TZRCustomListView::MousePressed,
                     [&](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
                         // Logs the button as its Qt value: 1 for left, 2 for right.
                         input << QStringLiteral("down %1 on %2").arg(int(button)).arg(row(x, y));
                     });
    // Shift is skipped so Shift+Down logs one entry. Setting End to 0 takes the key away from the
    // view.
    List.OnKeyDown = [&](QObject*, int& key, Qt::KeyboardModifiers shift) {
        if (key == Qt::Key_Shift) return;
        input << QStringLiteral("keydown %1%2").arg(key).arg(shift & Qt::ShiftModifier ? "+" : "");
        if (key == Qt::Key_End) key = 0;
    };
    List.OnKeyPress = [&](QObject*, QChar& key) {
        input << QStringLiteral("keypress %1").arg(key);
        if (key == u'x') key = QChar();
    };
    List.OnKeyUp = [&](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Shift) return;
        input << QStringLiteral("keyup %1").arg(key);
    };
    QObject::connect(&List, &TZRCustomListView::ColumnClicked, [&](QObject*, int column) {
        input << QStringLiteral("column %1").arg(column);
    });
    QObject::connect(&List, &TZRCustomListView::Entered,
                     [&](QObject*) { input << QStringLiteral("enter"); });
    QObject::connect(&List, &TZRCustomListView::Exited,
                     [&](QObject*) { input << QStringLiteral("exit"); });

    List.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&List));
    List.setFocus();
    List.ActiveView()->clearFocus();
    List.setFocus();
    // Only the clearFocus and the second setFocus show in the log: one Exited and one Entered.
    EXPECT_EQ(input, (QStringList{"exit", "enter"}));
    QWidget other;
    other.show();
    List.SetViewStyle(vsList);
    List.SetViewStyle(vsReport);
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    List.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&List));
    EXPECT_EQ(input, (QStringList{"exit", "enter"}))
        << "a change of style or of the active window keeps the focus in the list";
    input.clear();

    QWidget* viewport = List.ReportView()->viewport();
    const QRect second = List.ReportView()->visualRect(List.Model()->index(2, 0));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, second.center());
    QTest::mouseClick(viewport, Qt::RightButton, {}, second.center());
    // The left click gives MousePressed and Clicked, the right click only MousePressed.
    EXPECT_EQ(input, (QStringList{"down 1 on 2", "click", "down 2 on 2"}));
    input.clear();
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, second.center());
    EXPECT_EQ(input, (QStringList{"dblclick"}));
    input.clear();

    // The view acts on a key after KeyDown and on a character after KeyPress, unless they took
    // it; the list shows "Item 0" .. "Item 5" with item 2 focused.
    QAbstractItemView* view = List.ReportView();
    // From item 2, Shift+Down moves the focus to 3.
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(List.GetItemIndex(), 3);
    QTest::keyClick(view, Qt::Key_End);
    EXPECT_EQ(List.GetItemIndex(), 3) << "KeyDown took End";
    QTest::keyClick(view, Qt::Key_X);
    QTest::keyClick(view, Qt::Key_I);
    // After the focused item 3, "Item 4" is the next caption starting with I.
    EXPECT_EQ(List.GetItemIndex(), 4) << "typing I finds the next item";
    EXPECT_EQ(input, (QStringList{QStringLiteral("keydown %1+").arg(Qt::Key_Down),
                                  QStringLiteral("keyup %1").arg(Qt::Key_Down),
                                  QStringLiteral("keydown %1").arg(Qt::Key_End),
                                  QStringLiteral("keyup %1").arg(Qt::Key_End),
                                  QStringLiteral("keydown %1").arg(Qt::Key_X), "keypress x",
                                  QStringLiteral("keyup %1").arg(Qt::Key_X),
                                  QStringLiteral("keydown %1").arg(Qt::Key_I), "keypress i",
                                  QStringLiteral("keyup %1").arg(Qt::Key_I)}));
    input.clear();

    QHeaderView* header = List.Header();
    // Five pixels into section 1 of the header, halfway down.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    EXPECT_EQ(input, QStringList{"column 1"});
    input.clear();

    // An exception in a handler ends in the error box and the view goes on.
    tavtest::MessageBoxRecorder boxes;
    // All Clicked handlers are removed so only the throwing one runs.
    QObject::disconnect(&List, &TZRCustomListView::Clicked, nullptr, nullptr);
    QObject::connect(&List, &TZRCustomListView::Clicked,
                     [](QObject*) { throw Exception(QStringLiteral("The click failed")); });
    QTest::mouseClick(viewport, Qt::LeftButton, {}, second.center());
    EXPECT_EQ(boxes.Texts(), QStringList{"The click failed"});

    // A handler bound to a host that has gone is not called.
    {
        QObject host;
        QObject::disconnect(&List, &TZRCustomListView::Clicked, nullptr, nullptr);
        // Bound with host as context, so Qt drops the connection when host is destroyed at the end
        // of the block.
        QObject::connect(&List, &TZRCustomListView::Clicked, &host,
                         [&](QObject*) { input << QStringLiteral("host click"); });
        QTest::mouseClick(viewport, Qt::LeftButton, {}, second.center());
    }
    QTest::mouseClick(viewport, Qt::LeftButton, {}, second.center());
    // The first entry comes from the throwing click. The second and "host click" come from the
    // click inside the block. The last click, after host is gone, logs only its press.
    EXPECT_EQ(input, (QStringList{"down 1 on 2", "down 1 on 2", "host click", "down 1 on 2"}));
}

TEST_F(ListFixture, WithHotTrackTheItemUnderTheMouseIsHot) {
    Show(6);
    QWidget* viewport = List.ReportView()->viewport();
    const QRect third = List.ReportView()->visualRect(List.Model()->index(3, 0));
    QTest::mouseMove(viewport, third.center());
    EXPECT_EQ(List.HotItem(), -1) << "only with HotTrack";
    List.SetHotTrack(true);
    // Offset by one pixel so the pointer really moves after the earlier move to the centre.
    QTest::mouseMove(viewport, third.center() + QPoint(1, 0));
    EXPECT_TRUE(WaitFor([&] { return List.HotItem() == 3; }, 5000));
    // Near the bottom of the viewport, below the sixth and last row.
    QTest::mouseMove(viewport, QPoint(5, viewport->height() - 2));
    EXPECT_TRUE(WaitFor([&] { return List.HotItem() == -1; }, 5000)) << "below the last item";
    QTest::mouseMove(viewport, third.center());
    EXPECT_TRUE(WaitFor([&] { return List.HotItem() == 3; }, 5000));
    // The hot item's caption is underlined in the link colour; the other items are not.
    const auto linkPixels = [&](int Row) {
        const QRect cell = List.ReportView()->visualRect(List.Model()->index(Row, 0));
        const QImage image = viewport->grab(cell).toImage();
        const QRgb link = viewport->palette().color(QPalette::Link).rgb();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == link) ++count;
        return count;
    };
    EXPECT_GT(linkPixels(3), 5);
    EXPECT_EQ(linkPixels(2), 0);
    // Turning hot tracking off clears the hot item and the underline.
    List.SetHotTrack(false);
    EXPECT_EQ(List.HotItem(), -1);
    EXPECT_EQ(linkPixels(3), 0);
}

TEST_F(ListFixture, GridLinesRowSelectAndFlatScrollBarsChangeWhatIsDrawn) {
    Show(30);
    List.SetItemSelected(1, true);
    List.SetItemIndex(6); // the focus frame away from the rows looked at
    QTreeView* view = List.ReportView();
    // Maps a point of a cell into list coordinates and grabs the whole list afresh each time, so
    // every setting change shows up.
    const auto drawn = [&](int row, int column, QPoint offset) {
        const QRect cell = view->visualRect(List.Model()->index(row, column));
        const QPoint at = view->viewport()->mapTo(&List, cell.topLeft() + offset);
        return List.grab().toImage().pixel(at);
    };
    const QPalette palette = view->palette();
    const QRgb grid = palette.color(QPalette::Midlight).rgb();
    const QRgb highlight = palette.color(QPalette::Active, QPalette::Highlight).rgb();
    const QRect cell = view->visualRect(List.Model()->index(2, 0));
    // bottom is the cell's last pixel row, four pixels in from the right so it misses the column
    // line. right is the cell's last column, halfway down. inside is clear of both lines.
    const QPoint bottom(cell.width() - 4, cell.height() - 1);
    const QPoint right(cell.width() - 1, cell.height() / 2);
    const QPoint inside(cell.width() - 4, cell.height() / 2);

    // By default: no grid, and the whole row shows the selection.
    EXPECT_FALSE(List.GridLines());
    EXPECT_TRUE(List.RowSelect());
    EXPECT_NE(drawn(2, 0, bottom), grid);
    EXPECT_EQ(drawn(1, 2, inside), highlight);

    List.SetGridLines(true);
    EXPECT_EQ(drawn(2, 0, bottom), grid) << "under each row";
    EXPECT_EQ(drawn(2, 0, right), grid) << "between the columns";
    EXPECT_EQ(drawn(2, 1, bottom), grid);

    // Without RowSelect only the name column shows row 1's selection.
    List.SetRowSelect(false);
    EXPECT_EQ(drawn(1, 0, inside), highlight) << "the name shows the selection";
    EXPECT_NE(drawn(1, 2, inside), highlight) << "the other columns do not";
    List.SetRowSelect(true);
    EXPECT_EQ(drawn(1, 2, inside), highlight);

    // Flat scroll bars: the thumb one plain colour, the groove another, no bevel.
    QScrollBar* bar = view->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->style(), QApplication::style());
    List.SetFlatScrollBars(true);
    EXPECT_NE(bar->style(), QApplication::style());
    const QImage flat = bar->grab().toImage();
    const int w = bar->width();
    const QColor thumb = bar->palette().color(QPalette::Mid);
    const QColor groove = bar->palette().color(QPalette::Window);
    // Rows w + 4 from each end lie past an end area as long as the bar is wide. With the bar at
    // its top, the first row falls in the thumb and the second in the groove. x skips the edge
    // pixels.
    for (int x = 1; x < w - 1; ++x) {
        EXPECT_EQ(flat.pixel(x, w + 4), thumb.rgb()) << "thumb " << x;
        EXPECT_EQ(flat.pixel(x, bar->height() - w - 4), groove.rgb()) << "groove " << x;
    }
    // Turning it off gives both the report and icon views' bars the application style back.
    List.SetFlatScrollBars(false);
    EXPECT_EQ(bar->style(), QApplication::style());
    EXPECT_EQ(List.IconView()->horizontalScrollBar()->style(), QApplication::style());
}

} // namespace
