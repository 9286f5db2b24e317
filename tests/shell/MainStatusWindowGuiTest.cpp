// The status display inside the main window: its bar at the bottom of the window, the panes'
// status reports, hints and the scope buttons following the active list.
#include "shell/mainwindow/MainWindow.h"

#include "base/NWCPanel.h"
#include "platform/app/ActionList.h"
#include "platform/settings/Registry.h"
#include "shell/mainwindow/MainStatus.h"
#include "tests/support/MainWindow.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>

namespace {

using tavtest::Drive;

class MainStatusWindow : public ::testing::Test {
protected:
    void SetUp() override {
        Main = tavtest::ShowMainWindow();
        ASSERT_NE(Main, nullptr);
        ASSERT_NE(Main->StatusDisplay(), nullptr);
    }

    QString Panel(int panel) const { return Main->StatusDisplay()->StatusBar->PanelText(panel); }

    tavtest::ScopedXdgHome Home;
    std::unique_ptr<TfrmMain> Main;
};

TEST_F(MainStatusWindow, TheBarSitsAtTheBottomAndShowsWhatTheListsReport) {
    PanelStatusBar* bar = Main->StatusDisplay()->StatusBar;
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->parentWidget(), Main->statusBar());
    EXPECT_GE(bar->mapTo(Main.get(), QPoint(0, 0)).y(), Main->centralWidget()->geometry().bottom());
    EXPECT_EQ(Main->windowTitle(), "Tavelin");
    EXPECT_EQ(Panel(4), " Ready");
    EXPECT_EQ(Panel(0), " Length: N / A");

    // A pane's list reports a long operation: the text, the gauge and the busy state.
    TPlayList* browser = Main->GetBrowserPL();
    browser->SetStatus(stSorting, QString(), 40, true);
    EXPECT_EQ(Panel(4), " Sorting list...");
    EXPECT_EQ(bar->Gauge(MainStatus::kGaugePanel)->value(), 40);
    browser->SetStatus(stCalculatingLength, QString(), -1, true);
    EXPECT_FALSE(Main->isEnabled());
    browser->SetStatus(stReady, QString(), -1, true);
    EXPECT_TRUE(Main->isEnabled());
    EXPECT_EQ(Panel(4), " Ready");
    Main->GetPlayListPL()->SetStatus(stSaving, QString(), -1, true);
    EXPECT_EQ(Panel(4), " Saving Play List...");
    Main->GetPlayListPL()->SetStatus(stReady, QString(), -1, true);

    // The long hint of an action under the mouse shows in the text panel, never as a message
    // that hides the panels.
    // (A menu of the menu bar sends it to the bar, from where it travels up to the window.)
    ASSERT_TRUE(Drive(*Main).Command("AudioPlay")->showStatusText(Main->menuBar()));
    EXPECT_EQ(Panel(4), QStringLiteral(" ") + Drive(*Main).Command("AudioPlay")->statusTip());
    EXPECT_TRUE(Main->statusBar()->currentMessage().isEmpty());
    QStatusTipEvent none{QString()};
    QApplication::sendEvent(Main.get(), &none);
    EXPECT_EQ(Panel(4), " Ready");
}

TEST_F(MainStatusWindow, TheScopeButtonsFollowTheActiveList) {
    TPlayList* browser = Main->GetBrowserPL();
    TPlayList* playList = Main->GetPlayListPL();
    Main->ListRoles().SetActivePL(browser);
    Main->StatusDisplay()->StatusBarPanelClick(MainStatus::kLengthPanel);
    EXPECT_EQ(browser->WholeListCounters, unsigned(wcLength));
    EXPECT_EQ(Main->StatusDisplay()->mpcLength->GlyphName(), "ARROWRIGHT");
    Main->ListRoles().SetActivePL(playList);
    EXPECT_EQ(Main->StatusDisplay()->mpcLength->GlyphName(), "ARROWDOWN");
    EXPECT_EQ(playList->WholeListCounters, 0u);
    Main->ListRoles().SetActivePL(browser);
    EXPECT_EQ(Main->StatusDisplay()->mpcLength->GlyphName(), "ARROWRIGHT");
}

TEST_F(MainStatusWindow, ThePercentageBesideThePositionBarAndThePlayCoordinationsTexts) {
    // The position bar's own label serves; the percentage's scope button sits beside it.
    EXPECT_EQ(Main->StatusDisplay()->lblPosition, Main->PlayControl()->Position().lblPosition);
    EXPECT_EQ(Main->StatusDisplay()->mpcPercent->parentWidget(), Drive(*Main).Part("pnlTrackBar"));
    TPlayList* active = Main->GetActivePL();
    active->WholeListCounters = 0;
    QTest::mouseClick(Main->StatusDisplay()->lblPosition, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(active->WholeListCounters, unsigned(wcPercent));
    EXPECT_EQ(Main->StatusDisplay()->mpcPercent->GlyphName(), "ARROWRIGHT");

    // The time panels and the caption that the play coordination hands over.
    emit Main->PlayControl()->Position().TimePanelChanged(1, QStringLiteral(" Position: 00:00:05"));
    EXPECT_EQ(Panel(1), " Position: 00:00:05");
    emit Main->PlayControl()->CaptionChanged(QStringLiteral("ignored - Tavelin"),
                                             QStringLiteral("ignored"));
    EXPECT_EQ(Main->windowTitle(), "Tavelin") << "nothing plays and no list pauses";
}

} // namespace
