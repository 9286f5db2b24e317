// The video window inside the real main window on the test sound server: an AVI made by
// gst-launch-1.0 plays through the window's control and shows, its bar and the main one move
// together, its tool bar's buttons run the main window's transport, the playing file is measured by
// that control, a sound item closes the window, and closing the main window switches the control's
// events off; a video that starts comes in front of a maximized main window.
#include "shell/mainwindow/MainWindow.h"

#include "base/ZRTrackB.h"
#include "catalogue/views/PlayList.h"
#include "catalogue/views/PlayListModel.h"
#include "platform/app/ActionList.h"
#include "platform/media/TMSMediaPlayer.h"
#include "platform/media/TMediaPlayer.h"
#include "platform/settings/Registry.h"
#include "playback/Player.h"
#include "shell/play/MainPlay.h"
#include "tests/support/MainWindow.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

using namespace tavtest;

namespace {

using tavtest::Drive;

bool ShowsPicture(QWidget* Widget) {
    const QImage shot = Widget->grab().toImage();
    return !shot.isNull() && shot.pixelColor(shot.width() / 2, shot.height() / 2) != Qt::black;
}

class MainVideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        TAVTEST_NEED_NULL_SINK();
        ASSERT_TRUE(Dir.isValid());
        Main = tavtest::ShowMainWindow();
        ASSERT_NE(Main, nullptr);
        List = Main->GetPlayListPL();
    }
    void TearDown() override {
        if (Main && Main->Player()->TAVObject()) Main->Player()->Stop();
        Main.reset();
    }

    // An AVI and an MKV in the play list, the first playing in the shown video window; the
    // MKV's path, or empty when that failed.
    QString PlayFirstOfTwoVideos() {
        const QString avi = MakeMediaFile(Dir.path(), QStringLiteral("avi"));
        const QString mkv = MakeMediaFile(Dir.path(), QStringLiteral("mkv"));
        if (avi.isEmpty() || mkv.isEmpty()) return {};
        for (const QString& file : {avi, mkv})
            if (!List->GetList()->AddObject(mtFile, -1, false, file, 0, 0)) return {};
        List->UpdateItems();
        List->PlayItem(0, true);
        return WaitFor([&] { return frmMP && frmMP->isVisible(); }, 5000) ? mkv : QString();
    }

    ScopedXdgHome Home;
    QTemporaryDir Dir;
    std::unique_ptr<TfrmMain> Main;
    TPlayList* List = nullptr;
};

TEST_F(MainVideoTest, AVideoItemShowsTheWindowASoundItemClosesIt) {
    const QString avi = MakeMediaFile(Dir.path(), QStringLiteral("avi"));
    const QString wav = MakeWav(Dir.filePath(QStringLiteral("tone.wav")), 3);
    ASSERT_FALSE(avi.isEmpty() || wav.isEmpty());
    for (const QString& file : {avi, wav})
        ASSERT_TRUE(List->GetList()->AddObject(mtFile, -1, false, file, 0, 0));
    List->UpdateItems();
    // The first play makes the window.
    EXPECT_EQ(frmMP.data(), nullptr);
    List->PlayItem(0, true);
    ASSERT_TRUE(WaitFor([&] { return frmMP && frmMP->isVisible(); }, 5000));
    TfrmMP* video = frmMP;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(video));
    EXPECT_EQ(Main->Player()->MediaPlayerControl(), video->MPlayer);
    EXPECT_TRUE(WaitFor([&] { return ShowsPicture(video->MPlayer); }, 3000));
    EXPECT_TRUE(WaitFor([&] { return video->tbrPosition->isEnabled(); }, 3000));

    // The playing file is measured by the control that plays it.
    qint64 length = -2;
    Main->Lengths().GetLength(List, mtFile, avi, 0, 0, [&](TLength Length) { length = Length; });
    EXPECT_NEAR(length, SecondsToMs(video->MPlayer->Duration()), 1) << "answered at once";

    // The main bar moves the copy; the copy moves the main bar.
    Main->PlayControl()->Position().tbrPosition->setValue(33);
    EXPECT_EQ(video->tbrPosition->value(), 33);
    video->tbrPosition->setValue(12);
    EXPECT_EQ(Main->PlayControl()->Position().tbrPosition->value(), 12);

    // Mute and volume follow both ways.
    Drive(*Main).MuteButton()->setChecked(true);
    EXPECT_TRUE(video->sbMute->isChecked());
    Drive(*Main).MuteButton()->setChecked(false);
    EXPECT_FALSE(video->sbMute->isChecked());
    if (Drive(*Main).VolumeSlider()->maximum() > 0) {
        video->tbrVolume->setValue(Drive(*Main).VolumeSlider()->maximum() / 2);
        EXPECT_EQ(Drive(*Main).VolumeSlider()->value(), Drive(*Main).VolumeSlider()->maximum() / 2);
        Drive(*Main).SetVolume(Drive(*Main).VolumeSlider()->maximum() / 4);
        EXPECT_EQ(video->tbrVolume->value(), Drive(*Main).VolumeSlider()->maximum() / 4);
    }

    // A sound item closes the window.
    List->PlayItem(1, true);
    EXPECT_TRUE(WaitFor([&] { return Main->Player()->IsPlaying() && video->isHidden(); }, 5000));
}

// The video window's tool bar carries the main window's transport actions: a click on its Pause
// button pauses what plays, a second plays on, one on its Stop button stops.
TEST_F(MainVideoTest, TheVideoWindowsButtonsRunTheMainTransport) {
    ASSERT_FALSE(PlayFirstOfTwoVideos().isEmpty());
    TfrmMP* video = frmMP;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(video));
    TPlayer* player = Main->Player();
    ASSERT_TRUE(WaitFor([&] { return player->IsPlaying(); }, 5000));
    const struct {
        QAction* Action;
        TPlayState State;
    } steps[] = {{Drive(*Main).Command("AudioPause"), psPaused},
                 {Drive(*Main).Command("AudioPause"), psPlaying},
                 {Drive(*Main).Command("AudioStop"), psStopped}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Action->objectName().toStdString());
        QWidget* button = video->ToolBar->widgetForAction(step.Action);
        ASSERT_NE(button, nullptr) << "the video window's tool bar lacks the main action";
        ASSERT_TRUE(WaitFor([&] { return button->isEnabled(); }, 5000));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&] { return player->GetPlayState() == step.State; }, 5000));
    }
}

TEST_F(MainVideoTest, ANewVideoItemInFullScreenKeepsTheWindowHidden) {
    ASSERT_FALSE(PlayFirstOfTwoVideos().isEmpty());
    TfrmMP* video = frmMP;
    RunAction(*video->FullScreen);
    ASSERT_EQ(video->MPlayer->DisplaySize(), 3);
    // The state handler starts the watch again when the next item plays.
    video->Timer->stop();
    List->PlayItem(1, true);
    ASSERT_TRUE(WaitFor([&] { return video->Timer->isActive(); }, 5000));
    EXPECT_TRUE(video->isHidden());
    EXPECT_NE(video->MPlayer->FullScreenWindow(), nullptr);
    RunAction(*video->FullScreen);
    EXPECT_TRUE(video->isVisible());
}

// The main window maximized and active over an open video window: the next video the user
// starts with a double click in the list comes to the front.
TEST_F(MainVideoTest, AVideoThatStartsComesInFrontOfAMaximizedMainWindow) {
    const QString mkv = PlayFirstOfTwoVideos();
    ASSERT_FALSE(mkv.isEmpty());
    TfrmMP* video = frmMP;

    Main->showMaximized();
    Main->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == Main.get(); }, 5000));
    QTreeView* view = List->ReportView();
    const QRect row = view->visualRect(List->ListModel()->index(1, vcName));
    ASSERT_TRUE(row.isValid());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(WaitFor(
        [&] {
            return Main->Player()->IsPlaying() && Main->Player()->TAVObject() &&
                   Main->Player()->TAVObject()->FileName == mkv;
        },
        5000));
    EXPECT_TRUE(video->isVisible());
    EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == video; }, 5000))
        << "the video stays behind the main window";
}

TEST_F(MainVideoTest, ClosingTheMainWindowSwitchesTheControlsEventsOff) {
    ASSERT_TRUE(Main->Player()->HasDirectShow());
    TMSMediaPlayer* control = frmMP->MPlayer;
    ASSERT_TRUE(Main->FormCloseQuery());
    EXPECT_FALSE(control->SendErrorEvents || control->SendKeyboardEvents ||
                 control->SendMouseClickEvents || control->SendOpenStateChangeEvents ||
                 control->SendPlayStateChangeEvents || control->SendWarningEvents);
}

// A start that plays nothing makes neither the file back end nor the video window (they start
// GStreamer): the first file played makes them, and TAVELIN_FORCE_MCI still chooses the command
// device then.
TEST_F(MainVideoTest, TheFirstFilePlayedMakesTheBackEndAndTheVideoWindow) {
    const QString wav = MakeWav(Dir.filePath(QStringLiteral("tone.wav")), 3);
    ASSERT_FALSE(wav.isEmpty());
    for (const bool mci : {false, true}) {
        SCOPED_TRACE(mci ? "TAVELIN_FORCE_MCI=1" : "the media player control");
        TearDown();
        qputenv("TAVELIN_FORCE_MCI", mci ? "1" : "0");
        Main = tavtest::ShowMainWindow();
        qunsetenv("TAVELIN_FORCE_MCI");
        ASSERT_NE(Main, nullptr);
        TPlayer* player = Main->Player();
        EXPECT_FALSE(player->FileBackEndChosen());
        EXPECT_EQ(Main->findChild<TfrmMP*>(), nullptr);
        EXPECT_EQ(player->FilePlayerDevice(), nullptr);

        List = Main->GetPlayListPL();
        ASSERT_TRUE(List->GetList()->AddObject(mtFile, -1, false, wav, 0, 0));
        List->UpdateItems();
        // As the user starts it: a double click on the row.
        QTreeView* view = List->ReportView();
        const QRect row = view->visualRect(List->ListModel()->index(0, vcName));
        ASSERT_TRUE(row.isValid());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
        ASSERT_TRUE(WaitFor([&] { return player->IsPlaying(); }, 5000));
        EXPECT_TRUE(player->FileBackEndChosen());
        EXPECT_EQ(player->HasDirectShow(), !mci);
        EXPECT_EQ(Main->findChild<TfrmMP*>() != nullptr, !mci);
        EXPECT_EQ(player->FilePlayerDevice() != nullptr, mci);
        // A sound item leaves the window it made hidden.
        if (TfrmMP* video = Main->findChild<TfrmMP*>()) {
            EXPECT_TRUE(video->isHidden());
        }
    }
}

} // namespace
