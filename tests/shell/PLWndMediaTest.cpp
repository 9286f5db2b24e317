// Ten play-list windows of a real main window at once, five floating and five docked over the four
// dock areas, each with two tones of its own pitch, played one window after the other through the
// real player into a null sink of the test sound server: the monitor hears each window's pitch,
// the list played before stops, the captions and the Window menu follow, and closing the window
// that plays leaves nothing to follow its item.
//
// With TAVELIN_SCREENSHOT_DIR set (a run under Xvfb with TAVELIN_TEST_PLATFORM=xcb), the screen
// is saved there as the windows play, for a person to look at.
#include "shell/playlists/PlayListWindow.h"

#include "base/EditImgC.h"
#include "catalogue/views/PlayList.h"
#include "catalogue/views/PlayListModel.h"
#include "platform/app/ActionList.h"
#include "platform/settings/Registry.h"
#include "playback/Player.h"
#include "shell/commands/MenuShortCuts.h"
#include "shell/mainwindow/MainWindow.h"
#include "tests/support/MainWindow.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/SoundCheck.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace tavtest;

namespace {

using tavtest::Drive;

constexpr int kWindows = 10;

int PitchOf(int Window) {
    return 330 + 55 * Window;
}

class PLWndMediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        TAVTEST_NEED_NULL_SINK();
        ASSERT_TRUE(Sink.Ok());
        ASSERT_TRUE(Folder.isValid());
        Main = ShowMainWindow();
        ASSERT_TRUE(Main);
        Main->move(0, 0);
        Main->resize(1100, 760);
    }

    void TearDown() override {
        if (Main && Main->Player() && Main->Player()->TAVObject()) Main->Player()->Stop();
        Main.reset();
    }

    // The window's list as a saved play list of two tones of its pitch.
    void Fill(TfrmPlayList* Window, int Index) {
        QStringList tones;
        for (const char* part : {"a", "b"})
            tones << MakeWav(Folder.filePath(QStringLiteral("w%1%2.wav").arg(Index).arg(part)), 1.5,
                             PitchOf(Index));
        ASSERT_FALSE(tones.last().isEmpty());
        TPlayList* list = Window->GetPlayList();
        list->NewPlayList(false);
        list->AddFiles(tones, -1);
        ASSERT_TRUE(tavtest::WaitForLoad(*list));
        list->SaveToFile(Folder.filePath(QStringLiteral("Window %1.tav").arg(Index + 1)));
        ASSERT_EQ(list->GetCount(), 2);
    }

    void Screenshot(const QString& Name) {
        const QString folder = qEnvironmentVariable("TAVELIN_SCREENSHOT_DIR");
        if (folder.isEmpty()) return;
        WaitFor([] { return false; }, 300); // let the window system draw
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u'/' + Name + ".png");
    }

    bool Playing(TPlayList* List) {
        return Main->PlayingPL() == List && Main->Player()->GetPlayState() == psPlaying;
    }

    ScopedNullSink Sink;
    ScopedXdgHome Home;
    QTemporaryDir Folder;
    std::unique_ptr<TfrmMain> Main;
};

TEST_F(PLWndMediaTest, TenWindowsEachPlayTheirOwnPitchInTurn) {
    QPointer<TfrmPlayList> windows[kWindows];
    const Qt::DockWidgetArea areas[5] = {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea,
                                         Qt::TopDockWidgetArea, Qt::BottomDockWidgetArea,
                                         Qt::LeftDockWidgetArea};
    for (int i = 0; i < kWindows; ++i) {
        ASSERT_TRUE(RunAction(*Main->FindAction(QStringLiteral("WindowNewWindow"))));
        windows[i] = frmPlayList;
        ASSERT_TRUE(windows[i]);
        Fill(windows[i], i);
        if (i >= 5)
            Main->Docking().PanelDockDrop(windows[i]->DockFrame(), areas[i - 5]);
        else
            windows[i]->DockFrame()->move(40 + 60 * i, 40 + 50 * i);
    }
    for (int i = 0; i < kWindows; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(windows[i]->IsDocked(), i >= 5);
        // The caption names the list the combo shows.
        EXPECT_EQ(windows[i]->Caption(), GetSelectedItemText(windows[i]->Compound->ComboBox()));
        EXPECT_TRUE(windows[i]->Caption().contains(QStringLiteral("Window %1").arg(i + 1)))
            << windows[i]->Caption().toStdString();
    }
    EXPECT_EQ(Main->ListRoles().Panes().Count(), 2 + kWindows);

    Main->MenuOpening(Drive(*Main).Menu({"Window"}));
    QStringList items;
    for (QAction* item : Drive(*Main).Menu({"Window"})->actions())
        items << (item->isSeparator() ? QStringLiteral("-") : item->text()) +
                     QStringLiteral("/%1").arg(MenuItemTag(item));
    ASSERT_EQ(items.size(), 3 + kWindows);
    EXPECT_EQ(items[2], QStringLiteral("-/-1"));
    for (int i = 0; i < kWindows; ++i)
        EXPECT_EQ(items[3 + i], windows[i]->Caption() + QStringLiteral("/%1").arg(i + 1));

    MonitorRecorder monitor;
    ASSERT_TRUE(monitor.Start(Sink.Monitor()));
    ASSERT_TRUE(WaitFor([&] { return !monitor.Samples().empty(); }, 5000));
    TPlayList* before = nullptr;
    for (int i = 0; i < kWindows; ++i) {
        SCOPED_TRACE(i);
        TPlayList* list = windows[i]->GetPlayList();
        // The user works in the window: its list is the one the transport acts on.
        Main->CPLEnter(windows[i]->Compound);
        ASSERT_EQ(Main->GetActivePL(), list);
        list->SetItemIndex(0);
        ASSERT_TRUE(RunAction(*Drive(*Main).Command("AudioPlay")));
        ASSERT_TRUE(WaitFor([&] { return Playing(list); }, 10000));
        if (before) {
            EXPECT_EQ(before->GetList()->ItemIndex(), -1) << "the list before stopped";
        }
        // Half a second of this window's tone, once the sound server has caught up (a slow
        // machine may report the play a moment before its sound arrives).
        const std::size_t start = monitor.Samples().size();
        double pitch = 0;
        WaitFor(
            [&] {
                const std::vector<int16_t> samples = monitor.Samples();
                if (samples.size() < start + kMonitorRate / 2) return false;
                const std::vector<int16_t> heard(samples.end() - kMonitorRate / 2, samples.end());
                pitch = ToneFrequency(heard, kMonitorRate);
                return std::abs(pitch - PitchOf(i)) <= 15;
            },
            10000);
        EXPECT_NEAR(pitch, PitchOf(i), 15);
        if (i == 7) Screenshot(QStringLiteral("ten-windows"));
        if (i == 8 && !qEnvironmentVariable("TAVELIN_SCREENSHOT_DIR").isEmpty()) {
            // The docked windows alone, as the floating palette leaves them.
            Main->SetPlayListWindowsVisible(false);
            Screenshot(QStringLiteral("docked-windows"));
            Main->SetPlayListWindowsVisible(true);
        }
        before = list;
    }

    // One window fewer in the menu; an item of the closed one does nothing.
    Main->MenuOpening(Drive(*Main).Menu({"Window"}));
    QAction* staleItem = Drive(*Main).Menu({"Window"})->actions().at(3 + 2);
    windows[2]->CloseWindow();
    staleItem->trigger();
    Main->MenuOpening(Drive(*Main).Menu({"Window"}));
    EXPECT_EQ(Drive(*Main).Menu({"Window"})->actions().size(), 3 + kWindows - 1);

    // The window that plays closes: its item plays to its end and nothing follows it.
    QPointer<TCompoundPL> pane = windows[kWindows - 1]->Compound;
    windows[kWindows - 1]->DockFrame()->close();
    EXPECT_TRUE(pane.isNull());
    EXPECT_EQ(Main->PlayingPL(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Main->Player()->GetPlayState() != psPlaying; }, 10000));
    const std::size_t ended = monitor.Samples().size();
    ASSERT_TRUE(WaitFor([&] { return monitor.Samples().size() >= ended + kMonitorRate; }, 10000));
    const std::vector<int16_t> samples = monitor.Samples();
    EXPECT_TRUE(
        AudiblePart({samples.end() - kMonitorRate / 2, samples.end()}, kMonitorRate).empty())
        << "nothing plays after the closed window's item";
    EXPECT_EQ(Main->PlayingPL(), nullptr);
    EXPECT_FALSE(Drive(*Main).Command("AudioStop")->isEnabled());
}

// A window's pane is bound as a main pane is: a double click on a row plays it through the main
// window's player, and the main window's commands follow the pane's buttons for the row the user
// clicks.
TEST_F(PLWndMediaTest, AWindowsPanePlaysOnDoubleClickAndTheMainCommandsFollowItsButtons) {
    ASSERT_TRUE(RunAction(*Main->FindAction(QStringLiteral("WindowNewWindow"))));
    QPointer<TfrmPlayList> window = frmPlayList;
    ASSERT_TRUE(window);
    Fill(window, 0);
    TPlayList* list = window->GetPlayList();
    ASSERT_TRUE(WaitFor([&] { return list->isVisible(); }, 5000));
    // The user works in the window: its list is the active one.
    Main->CPLEnter(window->Compound);
    ASSERT_EQ(Main->GetActivePL(), list);
    QWidget* viewport = list->ActiveView()->viewport();
    const auto row = [&](int Row) {
        return list->ActiveView()->visualRect(list->ListModel()->index(Row, 0)).center();
    };
    TAction* moveUp = Main->Action(Command::OrganizeMoveUp);
    TAction* moveDown = Main->Action(Command::OrganizeMoveDown);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, row(1));
    EXPECT_TRUE(moveUp->isEnabled());
    EXPECT_FALSE(moveDown->isEnabled());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, row(0));
    EXPECT_FALSE(moveUp->isEnabled());
    EXPECT_TRUE(moveDown->isEnabled());

    MonitorRecorder monitor;
    ASSERT_TRUE(monitor.Start(Sink.Monitor()));
    ASSERT_TRUE(WaitFor([&] { return !monitor.Samples().empty(); }, 5000));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, row(1));
    ASSERT_TRUE(WaitFor([&] { return Playing(list); }, 10000));
    EXPECT_EQ(list->GetList()->ItemIndex(), 1);
    // The row's tone is heard: the last half second the sink played is that tone. Waited for,
    // not looked at after a fixed time, since the sound server starts later on a busy machine.
    const std::size_t start = monitor.Samples().size();
    const auto tonePlays = [&] {
        const std::vector<int16_t> samples = monitor.Samples();
        if (samples.size() < start + kMonitorRate / 2) return false;
        const double pitch =
            ToneFrequency({samples.end() - kMonitorRate / 2, samples.end()}, kMonitorRate);
        return std::abs(pitch - PitchOf(0)) <= 15;
    };
    EXPECT_TRUE(WaitFor(tonePlays, 10000)) << "the double-clicked row's tone is heard";
    EXPECT_TRUE(Drive(*Main).Command("AudioStop")->isEnabled());
}

} // namespace
