// The tips window in the real main window: View > Tips hides and shows it again and again in one
// run, always docked at the bottom without floating on the way and without moving on to another
// tip, and the bottom area it leaves when it closes gives all its room back to the panes; its
// links to the preferences open the dialog.
#include "shell/mainwindow/MainWindow.h"

#include "base/LnkLabel.h"
#include "base/ZRTreeVw.h"
#include "platform/app/ActionList.h"
#include "platform/settings/Registry.h"
#include "shell/dialogs/TipViewer.h"
#include "shell/dialogs/TipsWindow.h"
#include "shell/preferences/PreferencesDialog.h"
#include "tests/support/LinkClicks.h"
#include "tests/support/MainWindow.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>
#include <memory>

namespace {

using tavtest::Drive;

const QString kPreferences = QStringLiteral("Software\\Orsvik\\Tavelin\\Preferences");

// Counts every showing of a tips window as a window of its own (floating), for as long as it
// lives.
class FloatingTipsWatch : public QObject {
public:
    FloatingTipsWatch() { qApp->installEventFilter(this); }
    ~FloatingTipsWatch() override { qApp->removeEventFilter(this); }
    int Floated = 0;
    int Shown = 0;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Show)
            if (auto* tips = qobject_cast<TfrmTips*>(Watched)) {
                ++Shown;
                if (tips->isWindow() || tips->isFloating()) ++Floated;
            }
        return false;
    }
};

class MainTipsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A later run (the general section exists) that stopped at tip 5, with the tips shown.
        TRegIniFile settings(kPreferences);
        settings.WriteString(QStringLiteral("General"), QStringLiteral("CurrentTip"),
                             QStringLiteral("5"));
        settings.WriteString(QStringLiteral("General"), QStringLiteral("ShowTips"),
                             QStringLiteral("1"));
        Main = tavtest::ShowMainWindow();
        ASSERT_TRUE(Main);
    }
    void TearDown() override { Main.reset(); }

    // View > Tips as the menu runs it: the menu is opened (which ticks the item), then the item
    // is chosen.
    bool ViewTips() {
        emit Drive(*Main).Menu({"View"})->aboutToShow();
        TAction* action = Main->FindAction(QStringLiteral("ViewTips"));
        const bool wasChecked = action->isChecked();
        action->trigger();
        return wasChecked;
    }
    bool Ticked() {
        emit Drive(*Main).Menu({"View"})->aboutToShow();
        return Main->FindAction(QStringLiteral("ViewTips"))->isChecked();
    }

    // The window is freed once the deletions it asked for have run.
    static bool Freed() {
        return tavtest::WaitFor(
            [] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return frmTips.isNull();
            },
            5000);
    }
    bool DockedAtTheBottom() {
        return frmTips && frmTips->isVisible() && !frmTips->isFloating() &&
               Main->dockWidgetArea(frmTips) == Qt::BottomDockWidgetArea;
    }
    // Where the panes end and where the status bar begins: nothing lies between them once the
    // bottom area is empty.
    int PanesBottom() const { return Main->centralWidget()->geometry().bottom(); }
    int StatusTop() const { return Main->statusBar()->geometry().top(); }

    tavtest::ScopedXdgHome Home;
    std::unique_ptr<TfrmMain> Main;
};

TEST_F(MainTipsTest, ViewTipsHidesAndShowsTheDockedTipsAgainAndAgainInOneRun) {
    // The start showed the tips, docked, one tip on from the stored one.
    ASSERT_TRUE(tavtest::WaitFor([&] { return DockedAtTheBottom(); }, 5000));
    EXPECT_EQ(frmTips->TipControl->TipIndex(), 6);
    EXPECT_TRUE(Ticked());

    FloatingTipsWatch watch;
    int panesWithout = -1;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(ViewTips()) << "was ticked";
        ASSERT_TRUE(Freed());
        EXPECT_FALSE(Ticked());
        EXPECT_EQ(Main->Docking().DockedCount(Qt::BottomDockWidgetArea), 0);
        // The emptied area gives its room back: the panes reach down to the status bar.
        ASSERT_TRUE(tavtest::WaitFor([&] { return PanesBottom() + 1 >= StatusTop(); }, 5000))
            << "panes end at " << PanesBottom() << ", status bar begins at " << StatusTop();
        if (panesWithout < 0) panesWithout = Main->centralWidget()->height();
        EXPECT_EQ(Main->centralWidget()->height(), panesWithout);

        EXPECT_FALSE(ViewTips()) << "was not ticked";
        ASSERT_TRUE(tavtest::WaitFor([&] { return DockedAtTheBottom(); }, 5000));
        EXPECT_TRUE(Ticked());
        EXPECT_EQ(frmTips->TipControl->TipIndex(), 6) << "one step on per run, not per showing";
        ASSERT_TRUE(
            tavtest::WaitFor([&] { return Main->centralWidget()->height() < panesWithout; }, 5000));
        EXPECT_LT(PanesBottom(), frmTips->geometry().top());
    }
    EXPECT_EQ(watch.Shown, 3);
    EXPECT_EQ(watch.Floated, 0) << "never shown floating on the way to its dock";
    // The settings say whether tips show at the start; View > Tips does not change that.
    EXPECT_TRUE(Main->Preferences().ShowTips);
}

// The user closes the docked window with its own close button: the area goes with it.
TEST_F(MainTipsTest, ClosingTheDockedTipsLeavesNoEmptyStripAboveTheStatusBar) {
    ASSERT_TRUE(tavtest::WaitFor([&] { return DockedAtTheBottom(); }, 5000));
    const int panesWith = Main->centralWidget()->height();
    frmTips->close();
    ASSERT_TRUE(Freed());
    ASSERT_TRUE(tavtest::WaitFor([&] { return PanesBottom() + 1 >= StatusTop(); }, 5000))
        << "panes end at " << PanesBottom() << ", status bar begins at " << StatusTop();
    EXPECT_GT(Main->centralWidget()->height(), panesWith);
    EXPECT_EQ(Main->Docking().DockedCount(Qt::BottomDockWidgetArea), 0);
    EXPECT_FALSE(Ticked());
}

// The first two tips' links to the preferences, clicked in the docked window, open the
// preferences dialog on its first page.
TEST_F(MainTipsTest, APreferencesLinkInATipOpensThePreferencesDialog) {
    ASSERT_TRUE(tavtest::WaitFor([&] { return DockedAtTheBottom(); }, 5000));
    // Room for the first tips without scrolling.
    Main->resize(1000, 700);
    Main->resizeDocks({frmTips.data()}, {200}, Qt::Vertical);
    const struct { int Tip, Link; } cases[] = {{0, 1}, {1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Tip);
        frmTips->TipControl->SetTipIndex(c.Tip);
        QString page;
        tavtest::DialogAnswerer answerer({[&](QDialog& Dialog) {
            if (auto* prefs = qobject_cast<TfrmPref*>(&Dialog))
                if (QTreeWidgetItem* node = prefs->TreeView->currentItem()) page = node->text(0);
            Dialog.reject();
        }});
        TLinkLabel& text = *frmTips->TipControl->TipText();
        ASSERT_TRUE(tavtest::WaitFor(
            [&] { return text.visibleRegion().contains(tavtest::LinkPoint(text, c.Link)); }, 5000))
            << "the link is out of sight";
        // The pointer comes onto the link from beside it, as a user's does.
        QTest::mouseMove(&text, tavtest::LinkPoint(text, c.Link) + QPoint(3, 0));
        ASSERT_TRUE(tavtest::ClickLink(text, c.Link));
        EXPECT_EQ(answerer.Left(), 0) << "no dialog came";
        EXPECT_EQ(page, QStringLiteral("General"));
    }
}

} // namespace
