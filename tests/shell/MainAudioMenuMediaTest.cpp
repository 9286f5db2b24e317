// The Audio menu's play modes as the user meets them: dropped down from the menu bar, its ticks
// show the modes of the list it acts on (the playing list, else the default play list), and an
// item chosen there changes that list, whose playing then follows.
#include "shell/mainwindow/MainWindow.h"

#include "base/MenuBar.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "playback/Player.h"
#include "tests/support/MainWindow.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace tavtest;

namespace {

using tavtest::Drive;

class MainAudioMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        TAVTEST_NEED_NULL_SINK();
        ASSERT_TRUE(Media.isValid());
        for (const char* name : {"a one.wav", "b two.wav"})
            ASSERT_FALSE(MakeWav(Media.filePath(QString::fromLatin1(name)), 1.0).isEmpty());
        Main = ShowMainWindow();
        ASSERT_NE(Main, nullptr);
        Browser = Main->GetBrowserPL();
        Browser->OpenFolder(Media.path());
        ASSERT_TRUE(tavtest::WaitForLoad(Browser));
        ASSERT_EQ(Browser->GetCount(), 2);
    }
    void TearDown() override {
        if (Main && Main->PlayingPL()) {
            RunAction(*Drive(*Main).Command("AudioStop"));
            WaitFor([&] { return Main->Player()->GetPlayState() == psStopped; }, 20000);
        }
        Main.reset();
    }

    // Drops Menu down from its button on the menu bar and runs Work while it is open; a menu
    // that Work left open is closed.
    void WithMenuOpen(QMenu* Menu, const std::function<void()>& Work) {
        QToolButton* button = Drive(*Main).MenuButton(Menu->title());
        ASSERT_NE(button, nullptr);
        bool done = false;
        QTimer::singleShot(0, Main.get(), [&] {
            EXPECT_TRUE(WaitFor([&] { return Menu->isVisible(); }, 5000));
            Work();
            if (Menu->isVisible()) Menu->close();
            done = true;
        });
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return done; }, 10000));
    }
    // The ticks of the Audio menu's three play modes, read with the menu open.
    QList<bool> PlayModeTicks() {
        QList<bool> ticks;
        WithMenuOpen(Drive(*Main).Menu({"Audio"}), [&] {
            for (const char* name : {"AudioLoopPlayList", "AudioRandomPlay", "AudioAutoPlay"})
                ticks << Main->FindAction(QString::fromLatin1(name))->isChecked();
        });
        return ticks;
    }
    void ClickAudioItem(const char* Name) {
        WithMenuOpen(Drive(*Main).Menu({"Audio"}), [&] {
            QAction* item = Main->FindAction(QString::fromLatin1(Name));
            QTest::mouseClick(Drive(*Main).Menu({"Audio"}), Qt::LeftButton, {},
                              Drive(*Main).Menu({"Audio"})->actionGeometry(item).center());
        });
    }

    QTemporaryDir Media;
    ScopedXdgHome Home;
    std::unique_ptr<TfrmMain> Main;
    TPlayList* Browser = nullptr;
};

TEST_F(MainAudioMenuTest, ThePlayModeTicksFollowTheListTheMenuActsOn) {
    TPlayList* playList = Main->GetPlayListPL();
    // The browser pane plays one item at a time; the play-list pane plays on.
    ASSERT_FALSE(Browser->Document()->PlayMode()[pmAutoPlay]);
    ASSERT_TRUE(playList->Document()->PlayMode()[pmAutoPlay]);
    EXPECT_EQ(PlayModeTicks(), (QList<bool>{false, false, true})) << "the default play list's";

    // An item played from the browser makes it the list the menu shows and changes.
    Main->CPLEnter(Drive(*Main).Browser());
    QAbstractItemView* view = Browser->ActiveView();
    view->setFocus();
    Browser->SetItemIndex(0);
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return Main->Player()->GetPlayState() == psPlaying; }, 20000));
    ASSERT_EQ(Main->PlayingPL(), Browser);
    EXPECT_EQ(PlayModeTicks(), (QList<bool>{false, false, false})) << "the browser's";

    ClickAudioItem("AudioAutoPlay");
    EXPECT_TRUE(Browser->Document()->PlayMode()[pmAutoPlay]);
    EXPECT_TRUE(playList->Document()->PlayMode()[pmAutoPlay]) << "the other list is left alone";
    EXPECT_EQ(PlayModeTicks(), (QList<bool>{false, false, true}));
    // The browser now plays on to its second item.
    EXPECT_TRUE(WaitFor([&] { return Browser->GetItemIndex() == 1; }, 20000));
}

} // namespace
