// The main window's layout on the real window: the panes and the divider where the layout says
// at several sizes and ratios, the divider dragged with the mouse, the panes shown and hidden,
// the layout and the bars through the settings into the next window, the tool-bar menu, and
// the tray icon's menu, hint, clicks and minimising (the tray's presence injected where the
// desktop has none).
#include "shell/mainwindow/MainWindow.h"

#include "base/GrapChg.h"
#include "base/MenuBar.h"
#include "base/NWCPanel.h"
#include "base/TAVError.h"
#include "base/TAVSB.h"
#include "base/ZRRxTrayIcon.h"
#include "base/ZRTrackB.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "platform/settings/Registry.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QScreen>
#include <QDockWidget>
#include <QMenu>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

using tavtest::Drive;
using tavtest::MainWindowDriver;

// The preferences key; SetUp writes the welcome-screen switch into its General section.
const QString kPreferences = QStringLiteral("Software\\Orsvik\\Tavelin\\Preferences");

class MainLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps the welcome dialog out of every Open in this file.
        TRegIniFile(kPreferences)
            .WriteString(QStringLiteral("General"), QStringLiteral("ShowWelcomeScreen"),
                         QStringLiteral("0"));
    }
    // Puts the tray presence back to not injected, so a test that injects true or false leaves
    // nothing for the next one.
    void TearDown() override { TZRRxTrayIcon::InjectSystemTrayPresence(std::nullopt); }

    // Shows a window with no command line and waits up to 30 s for its first showing.
    std::unique_ptr<TfrmMain> Open() {
        auto main = std::make_unique<TfrmMain>();
        bool done = false;
        QObject::connect(main.get(), &TfrmMain::FirstShowingDone, [&] { done = true; });
        main->show();
        EXPECT_TRUE(tavtest::WaitFor([&] { return done; }, 30000));
        return main;
    }

    // The rectangles the layout function gives for the window as it stands.
    static void ExpectLaidOut(TfrmMain& Main) {
        // Computes the expected rectangles from the window's current layout and compares each part
        // with its real geometry; a part the result leaves empty, such as a hidden pane, is
        // skipped.
        const PaneLayoutResult out = LayOutPanes(Main.Panes().PaneLayout());
        if (out.PlayList) {
            EXPECT_EQ(Drive(Main).PlayList()->geometry(), *out.PlayList);
        }
        if (out.Browser) {
            EXPECT_EQ(Drive(Main).Browser()->geometry(), *out.Browser);
        }
        if (out.Divider) {
            EXPECT_EQ(Drive(Main).Divider()->geometry(), *out.Divider);
        }
        if (out.Buttons1) {
            EXPECT_EQ(Drive(Main).Part("Buttons1")->geometry(), *out.Buttons1);
        }
        if (out.Buttons2) {
            EXPECT_EQ(Drive(Main).Part("Buttons2")->geometry(), *out.Buttons2);
        }
    }

    tavtest::ScopedXdgHome Home;
};

TEST_F(MainLayoutTest, ThePanesFollowTheLayoutAtEverySizeRatioAndOrientation) {
    auto main = Open();
    EXPECT_EQ(main->minimumSize(), QSize(400, 269));
    for (const bool stacked : {false, true}) {
        // Runs every size and ratio first side by side, then stacked.
        main->Panes().LayoutChange(stacked);
        // The divider is as thick as an add button and a margin on each side.
        EXPECT_EQ(stacked ? Drive(*main).Divider()->height() : Drive(*main).Divider()->width(),
                  (stacked ? Drive(*main).Button("btnAddToPlayList")->height()
                           : Drive(*main).Button("btnAddToPlayList")->width()) +
                      16);
        // Three sizes, the smallest being the minimum size, times three ratios: nine layouts per
        // orientation.
        for (const QSize size : {QSize(400, 269), QSize(706, 477), QSize(1280, 900)})
            for (const int ratio : {kDividerLowest, kDividerMiddle, kDividerHighest}) {
                // The ratio is set before the resize, and the panes are laid out once the new size
                // has arrived.
                main->Panes().SetDividerPosition(ratio);
                main->resize(size);
                // The window system may apply the resize later, so the size is waited for.
                ASSERT_TRUE(tavtest::WaitFor([&] { return main->size() == size; }, 5000));
                main->Panes().ContainerResize();
                // Tags every failure with orientation, size and ratio.
                SCOPED_TRACE(testing::Message() << stacked << " " << size.width() << "x"
                                                << size.height() << " " << ratio);
                ExpectLaidOut(*main);
                // The play-list pane and the browser lie either side of the divider.
                if (stacked)
                    EXPECT_LT(Drive(*main).PlayList()->geometry().bottom(),
                              Drive(*main).Divider()->y());
                else
                    EXPECT_LT(Drive(*main).PlayList()->geometry().right(),
                              Drive(*main).Divider()->x());
            }
    }
    // Resizing keeps the ratio; the container's resize lays the panes out by itself.
    main->Panes().SetDividerPosition(kDividerLowest);
    // No ContainerResize here, so the layout checked below comes from the container's own resize.
    main->resize(900, 600);
    ASSERT_TRUE(tavtest::WaitFor([&] { return main->size() == QSize(900, 600); }, 5000));
    EXPECT_EQ(main->Panes().DividerPosition(), kDividerLowest);
    ExpectLaidOut(*main);
}

TEST_F(MainLayoutTest, DraggingTheDividerMovesOnlyItUntilReleasedAndADoubleClickCentresIt) {
    auto main = Open();
    // Side by side, so the divider moves along x.
    main->Panes().LayoutChange(false);
    main->resize(800, 500);
    ASSERT_TRUE(tavtest::WaitFor([&] { return main->size() == QSize(800, 500); }, 5000));
    const int before = Drive(*main).Divider()->x();
    // Grips the divider at its horizontal middle, 10 pixels from the top.
    const QPoint grip(Drive(*main).Divider()->width() / 2, 10);
    QTest::mousePress(Drive(*main).Divider(), Qt::LeftButton, {}, grip);
    // A one-pixel move starts the drag.
    QTest::mouseMove(Drive(*main).Divider(), grip + QPoint(1, 0));
    // Only the divider moves while it is dragged.
    EXPECT_FALSE(Drive(*main).PlayList()->isVisible());
    EXPECT_FALSE(Drive(*main).Part("Buttons1")->isVisible());
    QTest::mouseMove(Drive(*main).Divider(), grip + QPoint(60, 0));
    // Released 60 pixels right of the press.
    QTest::mouseRelease(Drive(*main).Divider(), Qt::LeftButton, {}, grip + QPoint(60, 0));
    EXPECT_TRUE(Drive(*main).PlayList()->isVisible());
    EXPECT_TRUE(Drive(*main).Part("Buttons2")->isVisible());
    // Moved right, so the ratio is above the middle; the divider ends within two pixels of 59
    // pixels right of where it was.
    EXPECT_GT(main->Panes().DividerPosition(), kDividerMiddle);
    EXPECT_NEAR(Drive(*main).Divider()->x(), before + 59, 2);
    ExpectLaidOut(*main);

    // The window opened at the middle ratio, so centring brings the divider back to its first x.
    QTest::mouseDClick(Drive(*main).Divider(), Qt::LeftButton, {}, grip);
    EXPECT_EQ(main->Panes().DividerPosition(), kDividerMiddle);
    EXPECT_EQ(Drive(*main).Divider()->x(), before);

    // The pop-up menu checks the layout in force, and choosing the other one applies it.
    main->Panes().DividerPopupMenuPopup();
    EXPECT_TRUE(Drive(*main).DividerItem("Vertical Layout")->isChecked());
    EXPECT_FALSE(Drive(*main).DividerItem("Horizontal Layout")->isChecked());
    Drive(*main).DividerItem("Horizontal Layout")->trigger();
    // Horizontal Layout means stacked panes: a vertical split cursor, top and bottom edges
    // softened, and a divider as wide as the client area.
    EXPECT_TRUE(main->Preferences().StackHorisontally);
    EXPECT_EQ(Drive(*main).Divider()->cursor().shape(), Qt::SplitVCursor);
    EXPECT_EQ(Drive(*main).Divider()->EdgesToSoften(), edTopAndBottom);
    EXPECT_EQ(Drive(*main).Divider()->width(), Drive(*main).ClientArea()->width());
    ExpectLaidOut(*main);
}

TEST_F(MainLayoutTest, APaneIsShownOrHiddenButNeverTheLastOne) {
    auto main = Open();
    // View > Left Window or Right Window, chosen from the opened View menu.
    const auto view = [](const char* Name) {
        return [Name](TfrmMain& M) {
            emit Drive(M).Menu({"View"})->aboutToShow();
            M.FindAction(QString::fromLatin1(Name))->trigger();
        };
    };
    // "Hide Window" of the pop-up menu opened on Popup's list while Active's list is active.
    using Pane = TCompoundPL* (MainWindowDriver::*)() const;
    // Enters Active's pane so its list is active, opens the pop-up menu on Popup's pane and
    // chooses Hide Window from it.
    const auto hide = [](Pane Active, Pane Popup) {
        return [Active, Popup](TfrmMain& M) {
            M.CPLEnter((Drive(M).*Active)());
            M.PopupMenuPopup((Drive(M).*Popup)());
            Drive(M).PopupItem({"Hide Window"})->trigger();
        };
    };
    // What one step does and which panes must be visible after it.
    struct Step {
        const char* What;
        std::function<void(TfrmMain&)> Do;
        bool PlayList, Browser;
    };
    // The steps run in order on one window, each starting from the state the step before left;
    // e.g. after "hide left", choosing Right Window must leave the browser, the last pane, shown.
    const std::vector<Step> steps = {
        {"hide left", view("ViewLeftWindow"), false, true},
        {"right is the last", view("ViewRightWindow"), false, true},
        {"show left", view("ViewLeftWindow"), true, true},
        {"hide right from its list", hide(&MainWindowDriver::Browser, &MainWindowDriver::Browser),
         true, false},
        {"left is the last", hide(&MainWindowDriver::PlayList, &MainWindowDriver::PlayList), true,
         false},
        {"a list of no pane", [](TfrmMain& M) { M.Panes().pmitHideWindowClick(nullptr); }, true,
         false},
        {"show right", view("ViewRightWindow"), true, true},
        {"the active list's pane goes, not the pop-up's",
         hide(&MainWindowDriver::PlayList, &MainWindowDriver::Browser), false, true},
        {"show left again", view("ViewLeftWindow"), true, true},
    };
    // After each step the stored flags and the widgets agree; the divider and Buttons1 show only
    // with both panes.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.What);
        step.Do(*main);
        EXPECT_EQ(main->Preferences().PlayListVisible, step.PlayList);
        EXPECT_EQ(main->Preferences().BrowserVisible, step.Browser);
        EXPECT_EQ(Drive(*main).PlayList()->isVisible(), step.PlayList);
        EXPECT_EQ(Drive(*main).Browser()->isVisible(), step.Browser);
        const bool both = step.PlayList && step.Browser;
        EXPECT_EQ(Drive(*main).Divider()->isVisible(), both);
        EXPECT_EQ(Drive(*main).Part("Buttons1")->isVisible(), both);
        ExpectLaidOut(*main);
        if (!both) {
            TCompoundPL* pane = step.PlayList ? Drive(*main).PlayList() : Drive(*main).Browser();
            // A lone pane fills the client area less 8 pixels on each side: an 800x500 client area
            // gives a pane at (8,8), 784x484.
            EXPECT_EQ(pane->geometry(), Drive(*main).ClientArea()->rect().adjusted(8, 8, -8, -8));
        }
    }
    // The pane left alone took the focus when the other went; a resize leaves the focus alone.
    main->activateWindow();
    // Hiding the left pane must move the focus to the browser.
    view("ViewLeftWindow")(*main);
    EXPECT_TRUE(tavtest::WaitFor([&] { return main->GetBrowserPL()->hasFocus(); }, 5000));
    // Shows the left pane again; the play-list pane then takes the focus by hand.
    view("ViewLeftWindow")(*main);
    main->GetPlayListPL()->setFocus();
    ASSERT_TRUE(tavtest::WaitFor([&] { return main->GetPlayListPL()->hasFocus(); }, 5000));
    // A 40-pixel wider window with an explicit relayout must leave the focus on the play-list
    // pane.
    main->resize(main->width() + 40, main->height());
    main->Panes().ContainerResize();
    EXPECT_TRUE(main->GetPlayListPL()->hasFocus());
}

TEST_F(MainLayoutTest, LayoutPanesAndBarsLiveThroughTheSettingsIntoTheNextWindow) {
    QPoint volumePlace;
    {
        auto main = Open();
        EXPECT_TRUE(Drive(*main).ToolBar("Standard")->isVisible());
        EXPECT_TRUE(Drive(*main).ToolBar("Position")->isVisible());
        EXPECT_TRUE(Drive(*main).ToolBar("Volume")->isVisible());
        EXPECT_FALSE(Drive(*main).ToolBar("Rate")->isVisible()) << "the rate bar starts hidden";
        // Stacks the panes and hides the browser before closing, so both are stored.
        main->Panes().LayoutChange(true);
        main->Panes().ViewWindowExecute(false);
        // Made active first, because while another window is active, the tool-bar menu test shows
        // items 1 to 3 disabled.
        main->activateWindow();
        ASSERT_TRUE(
            tavtest::WaitFor([&] { return QApplication::activeWindow() == main.get(); }, 5000));
        // Toggles items 1 and 3, which the next window shows as the position bar hidden and the
        // rate bar shown.
        main->ViewToolBarsItemExecute(1);
        main->ViewToolBarsItemExecute(3);
        // The volume bar moves to a line of its own under the others.
        main->Bars().MoveBar(ControlBar::Volume, QPoint(0, 200));
        volumePlace = Drive(*main).ToolBar("Volume")->pos();
        EXPECT_GT(volumePlace.y(), Drive(*main).ToolBar("Standard")->y());
        // The close writes the layout, the pane flags and the bars' places.
        EXPECT_TRUE(main->close());
    }
    auto next = Open();
    EXPECT_TRUE(next->Preferences().StackHorisontally);
    EXPECT_FALSE(next->Preferences().BrowserVisible);
    EXPECT_FALSE(Drive(*next).Browser()->isVisible());
    // The stacked play-list pane, alone, fills the client area less 8 pixels on each side.
    EXPECT_EQ(Drive(*next).PlayList()->geometry(),
              Drive(*next).ClientArea()->rect().adjusted(8, 8, -8, -8));
    EXPECT_FALSE(Drive(*next).ToolBar("Position")->isVisible());
    EXPECT_TRUE(Drive(*next).ToolBar("Rate")->isVisible());
    EXPECT_FALSE(next->Preferences().PositionVisible);
    EXPECT_TRUE(next->Preferences().RateVisible);
    EXPECT_GT(Drive(*next).ToolBar("Volume")->y(), Drive(*next).ToolBar("Standard")->y());
    // The ratio is not stored: every window starts at the middle.
    EXPECT_EQ(next->Panes().DividerPosition(), kDividerMiddle);
}

TEST_F(MainLayoutTest, TheFirstWindowDockedIntoAnAreaGetsHalfTheContainer) {
    auto main = Open();
    // Tips are hidden before any window is docked.
    main->Tips().HideTips();
    main->resize(900, 640);
    ASSERT_TRUE(tavtest::WaitFor([&] { return main->size() == QSize(900, 640); }, 5000));
    for (const Qt::DockWidgetArea area : {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea,
                                          Qt::TopDockWidgetArea, Qt::BottomDockWidgetArea}) {
        SCOPED_TRACE(area);
        // A horizontal splitter means the area lies beside the panes and widths are measured;
        // otherwise heights.
        const bool across = MainDocking::GetSplitter(area) == Qt::Horizontal;
        const auto extent = [&](const QWidget* W) { return across ? W->width() : W->height(); };
        // The container's extent before the area opens is what the first window's half is taken
        // from.
        const int container = extent(Drive(*main).ClientArea());
        auto* first = new QDockWidget(QStringLiteral("First"), main.get());
        first->setWidget(new QWidget);
        main->Docking().PanelDockDrop(first, area);
        // Exactly half the container as it was; the area's separator comes off the rest.
        ASSERT_TRUE(tavtest::WaitFor([&] { return first->isVisible(); }, 5000));
        QApplication::processEvents();
        EXPECT_EQ(extent(first), container / 2);
        // For example, 880 pixels and a 4-pixel separator give the first window 440 and leave 436
        // to the client area.
        EXPECT_EQ(extent(Drive(*main).ClientArea()),
                  container - container / 2 -
                      main->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr,
                                                 main.get()));
        EXPECT_EQ(main->Docking().DockedCount(area), 1);
        // A second window shares the area and leaves its size alone.
        const int size = extent(first);
        auto* second = new QDockWidget(QStringLiteral("Second"), main.get());
        second->setWidget(new QWidget);
        main->Docking().PanelDockDrop(second, area);
        QApplication::processEvents();
        EXPECT_EQ(main->Docking().DockedCount(area), 2);
        // The span both windows cover together, across the area or along it.
        const int together =
            across ? std::max(first->x() + first->width(), second->x() + second->width()) -
                         std::min(first->x(), second->x())
                   : std::max(first->y() + first->height(), second->y() + second->height()) -
                         std::min(first->y(), second->y());
        // A span at least as large passes; a smaller one must be within 4 pixels of the first
        // window's size.
        EXPECT_NEAR(together >= size ? size : together, size, 4);
        // Undocking the last one takes the area away and gives the panes the room back.
        delete first;
        delete second;
        QApplication::processEvents();
        EXPECT_EQ(main->Docking().DockedCount(area), 0);
        ASSERT_TRUE(
            tavtest::WaitFor([&] { return extent(Drive(*main).ClientArea()) == container; }, 5000));
        ExpectLaidOut(*main);
    }
    // GetSplitter with no area throws ETAVError, whose message names the call path; returning
    // normally is itself a failure.
    try {
        MainDocking::GetSplitter(Qt::NoDockWidgetArea);
        ADD_FAILURE() << "no error";
    } catch (const ETAVError& Error) {
        EXPECT_TRUE(
            QString::fromUtf8(Error.what())
                .contains(
                    u"TfrmMain.PanelDockDrop -> GetSplitter: No suitable TSplitter was found"));
    }
    // A vertical orientation with false maps to the bottom area.
    EXPECT_EQ(MainDocking::GetDockPanel(Qt::Vertical, false), Qt::BottomDockWidgetArea);
}

TEST_F(MainLayoutTest, AWindowDraggedIntoAnEmptyAreaGetsHalfTheContainerThere) {
    auto main = Open();
    main->Tips().HideTips();
    main->resize(900, 640);
    ASSERT_TRUE(tavtest::WaitFor([&] { return main->size() == QSize(900, 640); }, 5000));
    // Dragged by its title bar from one area into another, empty one (Qt docks it there as
    // addDockWidget does), a window gets half the container there too, as the container was
    // before that area opened.
    auto* moved = new QDockWidget(QStringLiteral("Moved"), main.get());
    moved->setWidget(new QWidget);
    // The window starts docked on the left.
    main->Docking().PanelDockDrop(moved, Qt::LeftDockWidgetArea);
    QApplication::processEvents();
    for (const Qt::DockWidgetArea area : {Qt::BottomDockWidgetArea, Qt::RightDockWidgetArea}) {
        SCOPED_TRACE(area);
        // The user narrowed it where it was.
        main->resizeDocks({moved}, {100}, Qt::Horizontal);
        main->resizeDocks({moved}, {100}, Qt::Vertical);
        QApplication::processEvents();
        // addDockWidget moves it into the other area, as a drag by its title bar does.
        main->addDockWidget(area, moved);
        QApplication::processEvents();
        const bool across = MainDocking::GetSplitter(area) == Qt::Horizontal;
        const int separator =
            main->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, main.get());
        const int shown = across ? moved->width() : moved->height();
        const int rest =
            across ? Drive(*main).ClientArea()->width() : Drive(*main).ClientArea()->height();
        // shown + rest + separator is the container as it was: 440 + 436 + 4 = 880, half of which
        // is 440.
        EXPECT_EQ(shown, (shown + rest + separator) / 2);
        // The move leaves the left area empty.
        EXPECT_EQ(main->Docking().DockedCount(Qt::LeftDockWidgetArea), 0);
    }
    delete moved;
    QApplication::processEvents();
    // A window that Qt docked before PanelDockDrop is called for it gets the same.
    const int height = Drive(*main).ClientArea()->height();
    auto* late = new QDockWidget(QStringLiteral("Late"), main.get());
    late->setWidget(new QWidget);
    // Qt docks it first; PanelDockDrop, called later, must still give it half of that height.
    main->addDockWidget(Qt::TopDockWidgetArea, late);
    QApplication::processEvents();
    main->Docking().PanelDockDrop(late, Qt::TopDockWidgetArea);
    QApplication::processEvents();
    EXPECT_EQ(late->height(), height / 2);
}

TEST_F(MainLayoutTest, TheToolBarMenuFollowsTheActiveWindow) {
    auto main = Open();
    std::vector<QAction*> actions;
    // Four checkable actions, one per bar, in the menu's order.
    for (int tag = 0; tag < 4; ++tag) {
        actions.push_back(new QAction(main.get()));
        actions.back()->setCheckable(true);
    }
    main->activateWindow();
    ASSERT_TRUE(tavtest::WaitFor([&] { return QApplication::activeWindow() == main.get(); }, 5000));
    // Sets each action's enabled and checked state from the bars.
    main->mitToolbarsClick(actions);
    // Only the rate bar starts hidden.
    const std::vector<bool> shown = {true, true, true, false};
    for (int tag = 0; tag < 4; ++tag) {
        EXPECT_TRUE(actions[tag]->isEnabled()) << tag;
        EXPECT_EQ(actions[tag]->isChecked(), shown[tag]) << tag;
    }
    // Another window active: the bars stay and the three panel actions are off.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(tavtest::WaitFor([&] { return QApplication::activeWindow() == &other; }, 5000));
    main->mitToolbarsClick(actions);
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_FALSE(actions[1]->isEnabled());
    // With the other window active, item 0 still acts: the standard bar is visible and stored as
    // visible.
    main->ViewToolBarsItemExecute(0);
    EXPECT_TRUE(Drive(*main).ToolBar("Standard")->isVisible());
    EXPECT_TRUE(main->Preferences().StandardVisible);
}

TEST_F(MainLayoutTest, TheMenuBarShowsTheMainMenusAndTheBarsKeepTheirWidths) {
    auto main = Open();
    const auto* menuBar = qobject_cast<TMenuBar*>(Drive(*main).ToolBar("Menu"));
    ASSERT_NE(menuBar, nullptr);
    // One button per action of the window's own menu bar.
    ASSERT_EQ(menuBar->ButtonCount(), main->menuBar()->actions().size());
    EXPECT_EQ(menuBar->Button(0)->text(), u"&File");
    // The track-bar and volume panels keep fixed widths, and the position bar sits in the
    // track-bar panel.
    EXPECT_EQ(Drive(*main).Part("pnlTrackBar")->width(), 217);
    EXPECT_EQ(Drive(*main).Part("pnlVolume")->width(), 176);
    EXPECT_GE(Drive(*main).VolumeSlider()->width(), 100); // room to drag it
    EXPECT_EQ(main->PlayControl()->Position().tbrPosition->width(), 160);
    EXPECT_EQ(main->PlayControl()->Position().tbrPosition->parentWidget(),
              Drive(*main).Part("pnlTrackBar"));
    EXPECT_EQ(main->StatusDisplay()->mpcPercent->parentWidget(), Drive(*main).Part("pnlTrackBar"));
    EXPECT_EQ(main->PlayControl()->Position().tbrRate->parentWidget(),
              Drive(*main).Part("pnlRate"));
    // The position bar starts disabled and the rate at 100.
    EXPECT_FALSE(main->PlayControl()->Position().tbrPosition->isEnabled());
    EXPECT_EQ(main->PlayControl()->Position().tbrRate->value(), 100);
    // Widening the window to 1400 must leave the standard bar's width as it was.
    const int standard = Drive(*main).ToolBar("Standard")->width();
    main->resize(1400, 500);
    ASSERT_TRUE(tavtest::WaitFor([&] { return main->width() == 1400; }, 5000));
    EXPECT_EQ(Drive(*main).ToolBar("Standard")->width(), standard);
}

TEST_F(MainLayoutTest, TheTrayMenuHintAndPictures) {
    auto main = Open();
    MainTray& tray = main->SystemTray();
    QStringList items;
    // Separators are written as "-" so the expected list shows where they fall.
    for (QAction* item : tray.TrayPopupMenu->actions())
        items << (item->isSeparator() ? QStringLiteral("-") : item->text());
    EXPECT_EQ(items, QStringList({"&Play", "P&ause", "&Stop", "&Rewind", "-", "&Next Item",
                                  "Pre&vious Item", "-", "R&estore", "E&xit"}));
    // Restore is the default item, the one the restore test triggers.
    EXPECT_EQ(tray.TrayPopupMenu->defaultAction()->text(), u"R&estore");
    EXPECT_EQ(tray.Tray->PopupMenu(), tray.TrayPopupMenu);
    // The hint is the caption, whoever sets it.
    EXPECT_EQ(tray.Tray->Hint(), main->windowTitle());
    main->setWindowTitle(QStringLiteral("Song - Tavelin"));
    EXPECT_EQ(tray.Tray->Hint(), u"Song - Tavelin");
    // Three different pictures; an unknown number keeps the last.
    QList<qint64> keys;
    for (const int icon : {0, 1, 2}) {
        main->PlayControl()->SetTrayIcon(icon);
        keys << tray.Tray->Icon().pixmap(33, 33).toImage().cacheKey();
        EXPECT_FALSE(tray.Tray->Icon().isNull());
    }
    // The picture for 2; number 3 must leave it shown, and number 0 must replace it.
    const QImage paused = tray.Tray->Icon().pixmap(33, 33).toImage();
    main->PlayControl()->SetTrayIcon(3);
    EXPECT_EQ(tray.Tray->Icon().pixmap(33, 33).toImage(), paused);
    main->PlayControl()->SetTrayIcon(0);
    EXPECT_NE(tray.Tray->Icon().pixmap(33, 33).toImage(), paused);
}

TEST_F(MainLayoutTest, ATrayClickPausesOneDoubleClickTimeLaterAndADoubleClickOnlyRestores) {
    // The tray is reported present even where the desktop has none, so the icon can be made
    // active.
    TZRRxTrayIcon::InjectSystemTrayPresence(true);
    auto main = Open();
    main->SystemTray().SetTrayIconActive(true);
    MainTray& tray = main->SystemTray();
    ASSERT_TRUE(tray.Tray->Active());
    // A click waits one double-click time before acting, so a second click can still turn it into
    // a double click.
    EXPECT_EQ(tray.TrayTimer->interval(), QApplication::doubleClickInterval());
    bool pauseEnabled = false;
    int pauses = 0;
    // Pause's enabling follows pauseEnabled, and running it only counts, so no playback is needed.
    Drive(*main).Command("AudioPause")->OnUpdate = [&](TAction* A) { A->setEnabled(pauseEnabled); };
    Drive(*main).Command("AudioPause")->OnExecute = [&](TAction*) { ++pauses; };

    // Nothing to pause: the click does nothing.
    tray.Tray->Activate(QSystemTrayIcon::Trigger);
    // The timer runs and expires without a pause, because the action is disabled.
    EXPECT_TRUE(tray.TrayTimer->isActive());
    ASSERT_TRUE(tavtest::WaitFor([&] { return !tray.TrayTimer->isActive(); }, 5000));
    EXPECT_EQ(pauses, 0);

    pauseEnabled = true;
    tray.Tray->Activate(QSystemTrayIcon::Trigger);
    // Nothing happens at once; the pause comes only when the timer fires.
    EXPECT_EQ(pauses, 0) << "not before the double-click time";
    ASSERT_TRUE(tavtest::WaitFor([&] { return pauses == 1; }, 5000));

    // Minimised into the tray, a click and then a double click restore without pausing.
    main->showMinimized();
    // With the tray present, minimising hides the window into it.
    ASSERT_TRUE(tavtest::WaitFor([&] { return main->SystemTray().HiddenToTray(); }, 5000));
    EXPECT_FALSE(main->isVisible());
    tray.Tray->Activate(QSystemTrayIcon::Trigger);
    // A real double click delivers a click first; the double click stops its timer, so the pending
    // pause never fires and pauses stays 1.
    tray.Tray->Activate(QSystemTrayIcon::DoubleClick);
    EXPECT_FALSE(tray.TrayTimer->isActive());
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(main->SystemTray().HiddenToTray());
    EXPECT_FALSE(main->isMinimized());
    EXPECT_EQ(pauses, 1);
    // The next click is a click again.
    tray.Tray->Activate(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(tavtest::WaitFor([&] { return pauses == 2; }, 5000));
    // The double-click flag is cleared once the later single click has paused.
    EXPECT_FALSE(tray.TrayDoubleClicked());
}

// A maximised window minimised (into the tray or not) comes back maximised, whichever road brings
// it back: the tray icon's double click, the tray menu's Restore, a later start of the program.
TEST_F(MainLayoutTest, RestoringAMinimisedMaximisedWindowKeepsItMaximised) {
    // The three ways back: the tray icon's double click, the tray menu's Restore, and a later
    // start.
    enum class Road { TrayDoubleClick, TrayRestore, LaterStart };
    struct Case {
        const char* Name;
        Road By;
        bool IntoTray;
    };
    const Case cases[] = {
        {"tray double click", Road::TrayDoubleClick, true},
        {"tray menu Restore", Road::TrayRestore, true},
        {"later start, from the tray", Road::LaterStart, true},
        {"later start, from the task bar", Road::LaterStart, false},
    };
    // Injected once for every case; TearDown resets it after the test.
    TZRRxTrayIcon::InjectSystemTrayPresence(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto main = Open();
        main->SystemTray().SetTrayIconActive(true);
        // Decides whether minimising hides into the tray or leaves the window minimised on the
        // task bar.
        main->Preferences().MinimizeToTray = c.IntoTray;
        MainTray& tray = main->SystemTray();
        main->showMaximized();
        // A window manager takes a while to make it so; minimised before, it was never maximised.
        ASSERT_TRUE(tavtest::WaitFor(
            [&] {
                // Over nine tenths of the available width; on a 1920-pixel screen, wider than
                // 1728.
                return main->isMaximized() &&
                       main->width() > main->screen()->availableGeometry().width() * 9 / 10;
            },
            5000));
        main->showMinimized();
        // On failure the window state is printed as a number.
        ASSERT_TRUE(tavtest::WaitFor(
            [&] { return c.IntoTray ? main->SystemTray().HiddenToTray() : main->isMinimized(); },
            5000))
            << int(main->windowState());
        switch (c.By) {
        case Road::TrayDoubleClick:
            tray.Tray->Activate(QSystemTrayIcon::DoubleClick);
            break;
        case Road::TrayRestore:
            tray.TrayPopupMenu->defaultAction()->trigger();
            break;
        case Road::LaterStart:
            // The later-start case calls WMOnceOnly with an empty argument on the running window.
            main->WMOnceOnly({});
            break;
        }
        ASSERT_TRUE(tavtest::WaitFor([&] { return main->isVisible() && !main->isMinimized(); },
                                     5000));
        QApplication::processEvents();
        EXPECT_FALSE(main->SystemTray().HiddenToTray());
        // Each road must bring the window back maximised, and no longer hidden in the tray.
        EXPECT_TRUE(main->isMaximized()) << int(main->windowState());
        // Restored as it was, the window is put back to its normal size by the user alone.
        main->showNormal();
        EXPECT_FALSE(main->isMaximized());
    }
}

TEST_F(MainLayoutTest, MinimisingWithoutATrayKeepsTheWindow) {
    for (const bool trayExists : {false, true}) {
        // Without a tray, MinimizeToTray is on yet the window stays visible; with one, the setting
        // is off.
        TZRRxTrayIcon::InjectSystemTrayPresence(trayExists);
        auto main = Open();
        main->SystemTray().SetTrayIconActive(true);
        // With a tray but minimising to it switched off, the window stays too.
        main->Preferences().MinimizeToTray = !trayExists;
        main->showMinimized();
        ASSERT_TRUE(tavtest::WaitFor([&] { return main->isMinimized(); }, 5000));
        QApplication::processEvents();
        // Either way the window is only minimised, never hidden into the tray.
        EXPECT_FALSE(main->SystemTray().HiddenToTray()) << trayExists;
        EXPECT_TRUE(main->isVisible()) << trayExists;
    }
}

} // namespace
