// The floating palette while a real item plays on the test sound server: the
// display text in place of the buttons while the pointer is elsewhere, the
// glyph of the playing list, the hints and the time reading following what
// plays, seeking from its progress bar, and the pop-up handing play back to
// the list it showed.
#include "shell/playlists/FloatingPalette.h"

#include "base/SpeedButton.h"
#include "base/ZRTrackB.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "platform/settings/Registry.h"
#include "playback/Player.h"
#include "shell/mainwindow/MainWindow.h"
#include "shell/playlists/PlayListWindow.h"
#include "tests/support/MainWindow.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace tavtest;

namespace {

using tavtest::Drive;

class FloatPalMediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        TAVTEST_NEED_NULL_SINK();
        ASSERT_TRUE(Media.isValid());
        Main = tavtest::ShowMainWindow();
        ASSERT_NE(Main, nullptr);
        TPlayList* list = Main->GetPlayListPL();
        list->GetLocationList()->SetLocation(lkPlayList);
        for (const char* name : {"One.wav", "Two.wav", "Three.wav"}) {
            const QString file = MakeWav(Media.filePath(QString::fromLatin1(name)), 20);
            ASSERT_FALSE(file.isEmpty());
            ASSERT_TRUE(list->GetList()->AddObject(mtFile, 20000, false, file, 0, 0));
        }
        list->UpdateItems();
    }
    void TearDown() override {
        // Stopped as the user stops, so that no list is left playing while the panes go.
        if (Main && Main->PlayingPL()) {
            RunAction(*Drive(*Main).Command("AudioStop"));
            WaitFor([&] { return Main->Player()->GetPlayState() == psStopped; }, 20000);
        }
        if (Main && Main->Player() && Main->Player()->TAVObject()) Main->Player()->Stop();
        Main.reset();
    }

    TfrmFloatingPal* Open() {
        EXPECT_TRUE(RunAction(*Main->FindAction(QStringLiteral("ViewFloatingPalette"))));
        return frmFloatingPal;
    }
    bool PlayFirst() {
        Main->GetPlayListPL()->PlayItem(0, true);
        return WaitFor([&] { return Main->Player()->GetPlayState() == psPlaying; }, 20000);
    }

    QTemporaryDir Media;
    ScopedXdgHome Home;
    std::unique_ptr<TfrmMain> Main;
};

TEST_F(FloatPalMediaTest, WhilePlayingTheDisplayTextTakesTheButtonsPlaceUnlessThePointerIsOn) {
    TfrmFloatingPal* palette = Open();
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(PlayFirst());
    EXPECT_EQ(palette->sbPlayList->property("Glyph").toString(), "LEFT_PL_PLAYING");
    EXPECT_EQ(palette->sbBrowser->property("Glyph").toString(), "RIGHT_PL");

    QCursor::setPos(palette->mapToGlobal(QPoint(palette->width() + 50, 100)));
    palette->ShowControls(false);
    EXPECT_FALSE(palette->Info->isHidden());
    EXPECT_TRUE(palette->sbPlay->isHidden());
    EXPECT_TRUE(palette->Bevel1->isHidden());
    ASSERT_TRUE(
        WaitFor([&] { return palette->Info->text().contains(QStringLiteral("One")); }, 5000))
        << palette->Info->text().toStdString();
    EXPECT_TRUE(palette->Info->text().startsWith(u' '));

    // Back on the palette (its right edge counts): the buttons.
    QCursor::setPos(palette->mapToGlobal(QPoint(palette->width(), 5)));
    palette->ShowControls(false);
    EXPECT_TRUE(palette->Info->isHidden());
    EXPECT_FALSE(palette->sbPlay->isHidden());

    // Stopped: the buttons, wherever the pointer is.
    QCursor::setPos(palette->mapToGlobal(QPoint(palette->width() + 50, 100)));
    palette->ShowControls(false);
    ASSERT_FALSE(palette->Info->isHidden());
    RunAction(*Drive(*Main).Command("AudioStop"));
    ASSERT_TRUE(WaitFor([&] { return Main->Player()->GetPlayState() == psStopped; }, 20000));
    EXPECT_TRUE(palette->Info->isHidden());
    EXPECT_FALSE(palette->sbPlay->isHidden());
    EXPECT_EQ(palette->sbPlayList->property("Glyph").toString(), "LEFT_PL");
    EXPECT_EQ(palette->Progress->text(), "N / A");
    EXPECT_EQ(palette->ProgressBar->value(), 0);
}

TEST_F(FloatPalMediaTest, TheNextButtonsHintAndThePositionReadingFollowWhatPlays) {
    TfrmFloatingPal* palette = Open();
    ASSERT_NE(palette, nullptr);
    // The label shows the position: two clicks from the percentage.
    QTest::mouseClick(palette->Progress, Qt::LeftButton);
    QTest::mouseClick(palette->Progress, Qt::LeftButton);
    ASSERT_EQ(palette->ProgressType(), 2);
    ASSERT_TRUE(PlayFirst());
    // The Next button names the item that follows, as the main window's action does.
    EXPECT_TRUE(
        WaitFor([&] { return palette->sbNext->toolTip().contains(QStringLiteral("Two")); }, 5000))
        << palette->sbNext->toolTip().toStdString();
    // The position as the status bar's panel counts it, a second or more into the item.
    EXPECT_TRUE(WaitFor(
        [&] {
            const QString text = palette->Progress->text();
            return text.startsWith(QStringLiteral("00:00:")) && text != u"00:00:00";
        },
        10000))
        << palette->Progress->text().toStdString();
}

TEST_F(FloatPalMediaTest, AClickOnTheProgressBarSeeks) {
    TfrmFloatingPal* palette = Open();
    ASSERT_NE(palette, nullptr);
    // Stopped, a click does nothing.
    QTest::mouseClick(palette->ProgressBar, Qt::LeftButton, {}, QPoint(22, 5));
    EXPECT_EQ(Main->PlayControl()->Position().tbrPosition->value(), 0);
    ASSERT_TRUE(PlayFirst());
    // The middle of a 47-pixel bar: 50 %, ten seconds into the item.
    QTest::mouseClick(palette->ProgressBar, Qt::LeftButton, {}, QPoint(22, 5));
    EXPECT_TRUE(WaitFor([&] { return Main->Player()->GetPosition() >= 9000; }, 5000))
        << Main->Player()->GetPosition();
    EXPECT_LT(Main->Player()->GetPosition(), 15000);
    // The right button does not seek.
    QTest::mouseClick(palette->ProgressBar, Qt::RightButton, {}, QPoint(1, 5));
    EXPECT_GE(Main->Player()->GetPosition(), 9000);
}

TEST_F(FloatPalMediaTest, PlayingFromThePopupClosesItAndTheListShownBecomesThePlayingList) {
    TPlayList* playList = Main->GetPlayListPL();
    TfrmFloatingPal* palette = Open();
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(Main->FindAction(QStringLiteral("ViewQuickSelect"))->isChecked());
    bool inside = false;
    QTimer::singleShot(0, palette, [&] {
        inside = true;
        TPlayList* shown = palette->PopupWindow->GetPlayList();
        // As a click on a row with Quick Select on.
        shown->PlayItem(1, true);
    });
    palette->sbPlayList->click();
    ASSERT_TRUE(inside);
    EXPECT_TRUE(palette->PopupWindow->isHidden());
    EXPECT_EQ(Main->PlayingPL(), playList);
    ASSERT_TRUE(WaitFor([&] { return Main->Player()->GetPlayState() == psPlaying; }, 20000));
    ASSERT_NE(Main->Player()->TAVObject(), nullptr);
    EXPECT_TRUE(Main->Player()->TAVObject()->FileName.endsWith(QStringLiteral("Two.wav")));
    EXPECT_EQ(palette->sbPlayList->property("Glyph").toString(), "LEFT_PL_PLAYING");
    EXPECT_EQ(Main->GetActivePL(), playList);
}

TEST_F(FloatPalMediaTest, APausedListShownInThePopupGetsItsPlayBack) {
    TPlayList* playList = Main->GetPlayListPL();
    ASSERT_TRUE(PlayFirst());
    RunAction(*Drive(*Main).Command("AudioPause"));
    ASSERT_TRUE(WaitFor([&] { return Main->Player()->GetPlayState() == psPaused; }, 20000));
    TfrmFloatingPal* palette = Open();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->sbPause->isChecked());
    bool inside = false;
    QTimer::singleShot(0, palette, [&] {
        inside = true;
        // While it shows the playing list, the pop-up's list plays.
        EXPECT_EQ(Main->PlayingPL(), palette->PopupWindow->GetPlayList());
        QTest::keyClick(palette->PopupWindow, Qt::Key_Escape);
    });
    palette->sbPlayList->click();
    ASSERT_TRUE(inside);
    EXPECT_EQ(Main->PlayingPL(), playList);
    EXPECT_EQ(Main->Player()->GetPlayState(), psPaused);
    // Play goes on from the list itself.
    RunAction(*Drive(*Main).Command("AudioPause"));
    ASSERT_TRUE(WaitFor([&] { return Main->Player()->GetPlayState() == psPlaying; }, 20000));
    EXPECT_EQ(Main->PlayingPL(), playList);
    // The palette goes while its pop-up's list plays: play returns to the list shown last.
    QTimer::singleShot(0, palette, [&] { palette->PopupWindow->GetPlayList()->PlayItem(2, true); });
    palette->sbPlayList->click();
    ASSERT_EQ(Main->PlayingPL(), playList);
}

} // namespace
