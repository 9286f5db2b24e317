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
#include "catalogue/PlayList.h"
#include "platform/app/ActionList.h"
#include "platform/settings/Registry.h"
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

const QString kPreferences = QStringLiteral("Software\\Orsvik\\Tavelin\\Preferences");

class MainLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        TRegIniFile(kPreferences)
            .WriteString(QStringLiteral("General"), QStringLiteral("ShowWelcomeScreen"),
                         QStringLiteral("0"));
    }
    void TearDown() override { TZRRxTrayIcon::InjectSystemTrayPresence(std::nullopt); }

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
        const PaneLayoutResult out = LayOutPanes(Main.PaneLayout());
        if (out.PlayList) {
            EXPECT_EQ(Main.Controls().CompoundPlayList->geometry(), *out.PlayList);
        }
        if (out.Browser) {
            EXPECT_EQ(Main.Controls().CompoundBrowser->geometry(), *out.Browser);
        }
        if (out.Divider) {
            EXPECT_EQ(Main.Controls().Divider->geometry(), *out.Divider);
        }
        if (out.Buttons1) {
            EXPECT_EQ(Main.Controls().Buttons1->geometry(), *out.Buttons1);
        }
        if (out.Buttons2) {
            EXPECT_EQ(Main.Controls().Buttons2->geometry(), *out.Buttons2);
        }
    }

    tavtest::ScopedXdgHome Home;
};

TEST_F(MainLayoutTest, ThePanesFollowTheLayoutAtEverySizeRatioAndOrientation) {
    auto main = Open();
    EXPECT_EQ(main->minimumSize(), QSize(400, 269));
    for (const bool stacked : {false, true}) {
        main->LayoutChange(stacked);
        // The divider is as thick as an add button and a margin on each side.
        EXPECT_EQ(stacked ? main->Controls().Divider->height() : main->Controls().Divider->width(),
                  (stacked ? main->Controls().btnAddToPlayList->height()
                           : main->Controls().btnAddToPlayList->width()) +
                      16);
        for (const QSize size : {QSize(400, 269), QSize(706, 477), QSize(1280, 900)})
            for (const int ratio : {kDividerLowest, kDividerMiddle, kDividerHighest}) {
                main->SetDividerPosition(ratio);
                main->resize(size);
                ASSERT_TRUE(tavtest::WaitFor([&] { return main->size() == size; }, 5000));
                main->ContainerResize();
                SCOPED_TRACE(testing::Message() << stacked << " " << size.width() << "x"
                                                << size.height() << " " << ratio);
                ExpectLaidOut(*main);
                // The play-list pane and the browser lie either side of the divider.
                if (stacked)
                    EXPECT_LT(main->Controls().CompoundPlayList->geometry().bottom(),
                              main->Controls().Divider->y());
                else
                    EXPECT_LT(main->Controls().CompoundPlayList->geometry().right(),
                              main->Controls().Divider->x());
            }
    }
    // Resizing keeps the ratio; the container's resize lays the panes out by itself.
    main->SetDividerPosition(kDividerLowest);
    main->resize(900, 600);
    ASSERT_TRUE(tavtest::WaitFor([&] { return main->size() == QSize(900, 600); }, 5000));
    EXPECT_EQ(main->DividerPosition(), kDividerLowest);
    ExpectLaidOut(*main);
}

TEST_F(MainLayoutTest, DraggingTheDividerMovesOnlyItUntilReleasedAndADoubleClickCentresIt) {
    auto main = Open();
    main->LayoutChange(false);
    main->resize(800, 500);
    ASSERT_TRUE(tavtest::WaitFor([&] { return main->size() == QSize(800, 500); }, 5000));
    const int before = main->Controls().Divider->x();
    const QPoint grip(main->Controls().Divider->width() / 2, 10);
    QTest::mousePress(main->Controls().Divider, Qt::LeftButton, {}, grip);
    QTest::mouseMove(main->Controls().Divider, grip + QPoint(1, 0));
    // Only the divider moves while it is dragged.
    EXPECT_FALSE(main->Controls().CompoundPlayList->isVisible());
    EXPECT_FALSE(main->Controls().Buttons1->isVisible());
    QTest::mouseMove(main->Controls().Divider, grip + QPoint(60, 0));
    QTest::mouseRelease(main->Controls().Divider, Qt::LeftButton, {}, grip + QPoint(60, 0));
    EXPECT_TRUE(main->Controls().CompoundPlayList->isVisible());
    EXPECT_TRUE(main->Controls().Buttons2->isVisible());
    EXPECT_GT(main->DividerPosition(), kDividerMiddle);
    EXPECT_NEAR(main->Controls().Divider->x(), before + 59, 2);
    ExpectLaidOut(*main);

    QTest::mouseDClick(main->Controls().Divider, Qt::LeftButton, {}, grip);
    EXPECT_EQ(main->DividerPosition(), kDividerMiddle);
    EXPECT_EQ(main->Controls().Divider->x(), before);

    // The pop-up menu checks the layout in force, and choosing the other one applies it.
    main->DividerPopupMenuPopup();
    EXPECT_TRUE(main->Controls().mitVert->isChecked());
    EXPECT_FALSE(main->Controls().mitHor->isChecked());
    main->Controls().mitHor->trigger();
    EXPECT_TRUE(main->Preferences().StackHorisontally);
    EXPECT_EQ(main->Controls().Divider->cursor().shape(), Qt::SplitVCursor);
    EXPECT_EQ(main->Controls().Divider->EdgesToSoften(), edTopAndBottom);
    EXPECT_EQ(main->Controls().Divider->width(), main->Controls().Container->width());
    ExpectLaidOut(*main);
}

TEST_F(MainLayoutTest, APaneIsShownOrHiddenButNeverTheLastOne) {
    auto main = Open();
    // View > Left Window or Right Window, chosen from the opened View menu.
    const auto view = [](const char* Name) {
        return [Name](TfrmMain& M) {
            emit M.Controls().mitView->aboutToShow();
            M.FindAction(QString::fromLatin1(Name))->trigger();
        };
    };
    // "Hide Window" of the pop-up menu opened on Popup's list while Active's list is active.
    const auto hide = [](TCompoundPL* MainControls::*Active, TCompoundPL* MainControls::*Popup) {
        return [Active, Popup](TfrmMain& M) {
            M.CPLEnter(M.Controls().*Active);
            M.PopupMenuPopup(M.Controls().*Popup);
            M.Controls().pmitHideWindow->trigger();
        };
    };
    struct Step {
        const char* What;
        std::function<void(TfrmMain&)> Do;
        bool PlayList, Browser;
    };
    const std::vector<Step> steps = {
        {"hide left", view("ViewLeftWindow"), false, true},
        {"right is the last", view("ViewRightWindow"), false, true},
        {"show left", view("ViewLeftWindow"), true, true},
        {"hide right from its list",
         hide(&MainControls::CompoundBrowser, &MainControls::CompoundBrowser), true, false},
        {"left is the last", hide(&MainControls::CompoundPlayList, &MainControls::CompoundPlayList),
         true, false},
        {"a list of no pane", [](TfrmMain& M) { M.pmitHideWindowClick(nullptr); }, true, false},
        {"show right", view("ViewRightWindow"), true, true},
        {"the active list's pane goes, not the pop-up's",
         hide(&MainControls::CompoundPlayList, &MainControls::CompoundBrowser), false, true},
        {"show left again", view("ViewLeftWindow"), true, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.What);
        step.Do(*main);
        EXPECT_EQ(main->Preferences().PlayListVisible, step.PlayList);
        EXPECT_EQ(main->Preferences().BrowserVisible, step.Browser);
        EXPECT_EQ(main->Controls().CompoundPlayList->isVisible(), step.PlayList);
        EXPECT_EQ(main->Controls().CompoundBrowser->isVisible(), step.Browser);
        const bool both = step.PlayList && step.Browser;
        EXPECT_EQ(main->Controls().Divider->isVisible(), both);
        EXPECT_EQ(main->Controls().Buttons1->isVisible(), both);
        ExpectLaidOut(*main);
        if (!both) {
            TCompoundPL* pane = step.PlayList ? main->Controls().CompoundPlayList
                                              : main->Controls().CompoundBrowser;
            EXPECT_EQ(pane->geometry(), main->Controls().Container->rect().adjusted(8, 8, -8, -8));
        }
    }
    // The pane left alone took the focus when the other went; a resize leaves the focus alone.
    main->activateWindow();
    view("ViewLeftWindow")(*main);
    EXPECT_TRUE(tavtest::WaitFor([&] { return main->GetBrowserPL()->hasFocus(); }, 5000));
    view("ViewLeftWindow")(*main);
    main->GetPlayListPL()->setFocus();
    ASSERT_TRUE(tavtest::WaitFor([&] { return main->GetPlayListPL()->hasFocus(); }, 5000));
    main->resize(main->width() + 40, main->height());
    main->ContainerResize();
    EXPECT_TRUE(main->GetPlayListPL()->hasFocus());
}

TEST_F(MainLayoutTest, LayoutPanesAndBarsLiveThroughTheSettingsIntoTheNextWindow) {
    QPoint volumePlace;
    {
        auto main = Open();
        EXPECT_TRUE(main->Controls().StandardBar->isVisible());
        EXPECT_TRUE(main->Controls().PositionBar->isVisible());
        EXPECT_TRUE(main->Controls().VolumeBar->isVisible());
        EXPECT_FALSE(main->Controls().RateBar->isVisible()) << "the rate bar starts hidden";
        main->LayoutChange(true);
        main->ViewWindowExecute(false);
        main->activateWindow();
        ASSERT_TRUE(
            tavtest::WaitFor([&] { return QApplication::activeWindow() == main.get(); }, 5000));
        main->ViewToolBarsItemExecute(1);
        main->ViewToolBarsItemExecute(3);
        // The volume bar moves to a line of its own under the others.
        main->MoveBar(ControlBar::Volume, QPoint(0, 200));
        volumePlace = main->Controls().VolumeBar->pos();
        EXPECT_GT(volumePlace.y(), main->Controls().StandardBar->y());
        EXPECT_TRUE(main->close());
    }
    auto next = Open();
    EXPECT_TRUE(next->Preferences().StackHorisontally);
    EXPECT_FALSE(next->Preferences().BrowserVisible);
    EXPECT_FALSE(next->Controls().CompoundBrowser->isVisible());
    EXPECT_EQ(next->Controls().CompoundPlayList->geometry(),
              next->Controls().Container->rect().adjusted(8, 8, -8, -8));
    EXPECT_FALSE(next->Controls().PositionBar->isVisible());
    EXPECT_TRUE(next->Controls().RateBar->isVisible());
    EXPECT_FALSE(next->Preferences().PositionVisible);
    EXPECT_TRUE(next->Preferences().RateVisible);
    EXPECT_GT(next->Controls().VolumeBar->y(), next->Controls().StandardBar->y());
    // The ratio is not stored: every window starts at the middle.
    EXPECT_EQ(next->DividerPosition(), kDividerMiddle);
}

TEST_F(MainLayoutTest, TheFirstWindowDockedIntoAnAreaGetsHalfTheContainer) {
    auto main = Open();
    main->HideTips();
    main->resize(900, 640);
    ASSERT_TRUE(tavtest::WaitFor([&] { return main->size() == QSize(900, 640); }, 5000));
    for (const Qt::DockWidgetArea area : {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea,
                                          Qt::TopDockWidgetArea, Qt::BottomDockWidgetArea}) {
        SCOPED_TRACE(area);
        const bool across = TfrmMain::GetSplitter(area) == Qt::Horizontal;
        const auto extent = [&](const QWidget* W) { return across ? W->width() : W->height(); };
        const int container = extent(main->Controls().Container);
        auto* first = new QDockWidget(QStringLiteral("First"), main.get());
        first->setWidget(new QWidget);
        main->PanelDockDrop(first, area);
        // Exactly half the container as it was; the area's separator comes off the rest.
        ASSERT_TRUE(tavtest::WaitFor([&] { return first->isVisible(); }, 5000));
        QApplication::processEvents();
        EXPECT_EQ(extent(first), container / 2);
        EXPECT_EQ(extent(main->Controls().Container),
                  container - container / 2 -
                      main->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr,
                                                 main.get()));
        EXPECT_EQ(main->DockedCount(area), 1);
        // A second window shares the area and leaves its size alone.
        const int size = extent(first);
        auto* second = new QDockWidget(QStringLiteral("Second"), main.get());
        second->setWidget(new QWidget);
        main->PanelDockDrop(second, area);
        QApplication::processEvents();
        EXPECT_EQ(main->DockedCount(area), 2);
        const int together =
            across ? std::max(first->x() + first->width(), second->x() + second->width()) -
                         std::min(first->x(), second->x())
                   : std::max(first->y() + first->height(), second->y() + second->height()) -
                         std::min(first->y(), second->y());
        EXPECT_NEAR(together >= size ? size : together, size, 4);
        // Undocking the last one takes the area away and gives the panes the room back.
        delete first;
        delete second;
        QApplication::processEvents();
        EXPECT_EQ(main->DockedCount(area), 0);
        ASSERT_TRUE(tavtest::WaitFor(
            [&] { return extent(main->Controls().Container) == container; }, 5000));
        ExpectLaidOut(*main);
    }
    try {
        TfrmMain::GetSplitter(Qt::NoDockWidgetArea);
        ADD_FAILURE() << "no error";
    } catch (const ETAVError& Error) {
        EXPECT_TRUE(
            QString::fromUtf8(Error.what())
                .contains(
                    u"TfrmMain.PanelDockDrop -> GetSplitter: No suitable TSplitter was found"));
    }
    EXPECT_EQ(TfrmMain::GetDockPanel(Qt::Vertical, false), Qt::BottomDockWidgetArea);
}

TEST_F(MainLayoutTest, AWindowDraggedIntoAnEmptyAreaGetsHalfTheContainerThere) {
    auto main = Open();
    main->HideTips();
    main->resize(900, 640);
    ASSERT_TRUE(tavtest::WaitFor([&] { return main->size() == QSize(900, 640); }, 5000));
    // Dragged by its title bar from one area into another, empty one (Qt docks it there as
    // addDockWidget does), a window gets half the container there too, as the container was
    // before that area opened.
    auto* moved = new QDockWidget(QStringLiteral("Moved"), main.get());
    moved->setWidget(new QWidget);
    main->PanelDockDrop(moved, Qt::LeftDockWidgetArea);
    QApplication::processEvents();
    for (const Qt::DockWidgetArea area : {Qt::BottomDockWidgetArea, Qt::RightDockWidgetArea}) {
        SCOPED_TRACE(area);
        // The user narrowed it where it was.
        main->resizeDocks({moved}, {100}, Qt::Horizontal);
        main->resizeDocks({moved}, {100}, Qt::Vertical);
        QApplication::processEvents();
        main->addDockWidget(area, moved);
        QApplication::processEvents();
        const bool across = TfrmMain::GetSplitter(area) == Qt::Horizontal;
        const int separator =
            main->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, main.get());
        const int shown = across ? moved->width() : moved->height();
        const int rest =
            across ? main->Controls().Container->width() : main->Controls().Container->height();
        EXPECT_EQ(shown, (shown + rest + separator) / 2);
        EXPECT_EQ(main->DockedCount(Qt::LeftDockWidgetArea), 0);
    }
    delete moved;
    QApplication::processEvents();
    // A window that Qt docked before PanelDockDrop is called for it gets the same.
    const int height = main->Controls().Container->height();
    auto* late = new QDockWidget(QStringLiteral("Late"), main.get());
    late->setWidget(new QWidget);
    main->addDockWidget(Qt::TopDockWidgetArea, late);
    QApplication::processEvents();
    main->PanelDockDrop(late, Qt::TopDockWidgetArea);
    QApplication::processEvents();
    EXPECT_EQ(late->height(), height / 2);
}

TEST_F(MainLayoutTest, TheToolBarMenuFollowsTheActiveWindow) {
    auto main = Open();
    std::vector<QAction*> actions;
    for (int tag = 0; tag < 4; ++tag) {
        actions.push_back(new QAction(main.get()));
        actions.back()->setCheckable(true);
    }
    main->activateWindow();
    ASSERT_TRUE(tavtest::WaitFor([&] { return QApplication::activeWindow() == main.get(); }, 5000));
    main->mitToolbarsClick(actions);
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
    main->ViewToolBarsItemExecute(0);
    EXPECT_TRUE(main->Controls().StandardBar->isVisible());
    EXPECT_TRUE(main->Preferences().StandardVisible);
}

TEST_F(MainLayoutTest, TheMenuBarShowsTheMainMenusAndTheBarsKeepTheirWidths) {
    auto main = Open();
    ASSERT_EQ(main->Controls().MenuBar->ButtonCount(), main->menuBar()->actions().size());
    EXPECT_EQ(main->Controls().MenuBar->Button(0)->text(), u"&File");
    EXPECT_EQ(main->Controls().pnlTrackBar->width(), 217);
    EXPECT_EQ(main->Controls().pnlVolume->width(), 176);
    EXPECT_GE(main->Controls().tbVolume->width(), 100); // room to drag it
    EXPECT_EQ(main->PlayControl()->tbrPosition->width(), 160);
    EXPECT_EQ(main->PlayControl()->tbrPosition->parentWidget(), main->Controls().pnlTrackBar);
    EXPECT_EQ(main->StatusDisplay()->mpcPercent->parentWidget(), main->Controls().pnlTrackBar);
    EXPECT_EQ(main->PlayControl()->tbrRate->parentWidget(), main->Controls().pnlRate);
    EXPECT_FALSE(main->PlayControl()->tbrPosition->isEnabled());
    EXPECT_EQ(main->PlayControl()->tbrRate->value(), 100);
    const int standard = main->Controls().StandardBar->width();
    main->resize(1400, 500);
    ASSERT_TRUE(tavtest::WaitFor([&] { return main->width() == 1400; }, 5000));
    EXPECT_EQ(main->Controls().StandardBar->width(), standard);
}

TEST_F(MainLayoutTest, TheTrayMenuHintAndPictures) {
    auto main = Open();
    MainTray& tray = main->SystemTray();
    QStringList items;
    for (QAction* item : tray.TrayPopupMenu->actions())
        items << (item->isSeparator() ? QStringLiteral("-") : item->text());
    EXPECT_EQ(items, QStringList({"&Play", "P&ause", "&Stop", "&Rewind", "-", "&Next Item",
                                  "Pre&vious Item", "-", "R&estore", "E&xit"}));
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
    const QImage paused = tray.Tray->Icon().pixmap(33, 33).toImage();
    main->PlayControl()->SetTrayIcon(3);
    EXPECT_EQ(tray.Tray->Icon().pixmap(33, 33).toImage(), paused);
    main->PlayControl()->SetTrayIcon(0);
    EXPECT_NE(tray.Tray->Icon().pixmap(33, 33).toImage(), paused);
}

TEST_F(MainLayoutTest, ATrayClickPausesOneDoubleClickTimeLaterAndADoubleClickOnlyRestores) {
    TZRRxTrayIcon::InjectSystemTrayPresence(true);
    auto main = Open();
    main->SetTrayIconActive(true);
    MainTray& tray = main->SystemTray();
    ASSERT_TRUE(tray.Tray->Active());
    EXPECT_EQ(tray.TrayTimer->interval(), QApplication::doubleClickInterval());
    bool pauseEnabled = false;
    int pauses = 0;
    main->Controls().AudioPause->OnUpdate = [&](TAction* A) { A->setEnabled(pauseEnabled); };
    main->Controls().AudioPause->OnExecute = [&](TAction*) { ++pauses; };

    // Nothing to pause: the click does nothing.
    tray.Tray->Activate(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(tray.TrayTimer->isActive());
    ASSERT_TRUE(tavtest::WaitFor([&] { return !tray.TrayTimer->isActive(); }, 5000));
    EXPECT_EQ(pauses, 0);

    pauseEnabled = true;
    tray.Tray->Activate(QSystemTrayIcon::Trigger);
    EXPECT_EQ(pauses, 0) << "not before the double-click time";
    ASSERT_TRUE(tavtest::WaitFor([&] { return pauses == 1; }, 5000));

    // Minimised into the tray, a click and then a double click restore without pausing.
    main->showMinimized();
    ASSERT_TRUE(tavtest::WaitFor([&] { return main->HiddenToTray(); }, 5000));
    EXPECT_FALSE(main->isVisible());
    tray.Tray->Activate(QSystemTrayIcon::Trigger);
    tray.Tray->Activate(QSystemTrayIcon::DoubleClick);
    EXPECT_FALSE(tray.TrayTimer->isActive());
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(main->HiddenToTray());
    EXPECT_FALSE(main->isMinimized());
    EXPECT_EQ(pauses, 1);
    // The next click is a click again.
    tray.Tray->Activate(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(tavtest::WaitFor([&] { return pauses == 2; }, 5000));
    EXPECT_FALSE(tray.TrayDoubleClicked());
}

// A maximised window minimised (into the tray or not) comes back maximised, whichever road brings
// it back: the tray icon's double click, the tray menu's Restore, a later start of the program.
TEST_F(MainLayoutTest, RestoringAMinimisedMaximisedWindowKeepsItMaximised) {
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
    TZRRxTrayIcon::InjectSystemTrayPresence(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto main = Open();
        main->SetTrayIconActive(true);
        main->Preferences().MinimizeToTray = c.IntoTray;
        MainTray& tray = main->SystemTray();
        main->showMaximized();
        // A window manager takes a while to make it so; minimised before, it was never maximised.
        ASSERT_TRUE(tavtest::WaitFor(
            [&] {
                return main->isMaximized() &&
                       main->width() > main->screen()->availableGeometry().width() * 9 / 10;
            },
            5000));
        main->showMinimized();
        ASSERT_TRUE(tavtest::WaitFor(
            [&] { return c.IntoTray ? main->HiddenToTray() : main->isMinimized(); }, 5000))
            << int(main->windowState());
        switch (c.By) {
        case Road::TrayDoubleClick:
            tray.Tray->Activate(QSystemTrayIcon::DoubleClick);
            break;
        case Road::TrayRestore:
            tray.TrayPopupMenu->defaultAction()->trigger();
            break;
        case Road::LaterStart:
            main->WMOnceOnly({});
            break;
        }
        ASSERT_TRUE(tavtest::WaitFor([&] { return main->isVisible() && !main->isMinimized(); },
                                     5000));
        QApplication::processEvents();
        EXPECT_FALSE(main->HiddenToTray());
        EXPECT_TRUE(main->isMaximized()) << int(main->windowState());
        // Restored as it was, the window is put back to its normal size by the user alone.
        main->showNormal();
        EXPECT_FALSE(main->isMaximized());
    }
}

TEST_F(MainLayoutTest, MinimisingWithoutATrayKeepsTheWindow) {
    for (const bool trayExists : {false, true}) {
        TZRRxTrayIcon::InjectSystemTrayPresence(trayExists);
        auto main = Open();
        main->SetTrayIconActive(true);
        // With a tray but minimising to it switched off, the window stays too.
        main->Preferences().MinimizeToTray = !trayExists;
        main->showMinimized();
        ASSERT_TRUE(tavtest::WaitFor([&] { return main->isMinimized(); }, 5000));
        QApplication::processEvents();
        EXPECT_FALSE(main->HiddenToTray()) << trayExists;
        EXPECT_TRUE(main->isVisible()) << trayExists;
    }
}

} // namespace
