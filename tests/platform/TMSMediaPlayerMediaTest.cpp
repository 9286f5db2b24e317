// The media player control against real media and the test sound server's null sink.

#include "platform/app/SysUtils.h"
#include "platform/media/TMSMediaPlayer.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/PulseServer.h"
#include "tests/support/SoundCheck.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tavtest;

namespace {

class MSMediaPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TAVTEST_NEED_NULL_SINK();
        ASSERT_TRUE(FDir.isValid());
        FControl.resize(320, 240);
        FControl.OnPlayStateChange = [this](QObject* sender, int, int state) {
            EXPECT_EQ(sender, &FControl);
            FStates.push_back(state);
        };
        FControl.OnError = [this](QObject*) { ++FErrors; };
        FControl.OnWarning = [this](QObject*, int, int, const QString& text) {
            FWarnings.push_back(text);
        };
    }

    bool WaitForState(int state, int timeoutMs = 5000) {
        return WaitFor([&] { return !FStates.empty() && FStates.back() == state; }, timeoutMs);
    }

    QTemporaryDir FDir;
    TMSMediaPlayer FControl;
    std::vector<int> FStates;
    int FErrors = 0;
    QStringList FWarnings;
};

TEST_F(MSMediaPlayerTest, InstalledUnlessTheMCIPathIsForced) {
    EXPECT_TRUE(IsMediaPlayerControlInstalled());
    qputenv("TAVELIN_FORCE_MCI", "1");
    EXPECT_FALSE(IsMediaPlayerControlInstalled());
    qputenv("TAVELIN_FORCE_MCI", "0");
    EXPECT_TRUE(IsMediaPlayerControlInstalled());
    qunsetenv("TAVELIN_FORCE_MCI");
}

TEST_F(MSMediaPlayerTest, DurationAndPictureAreKnownRightAfterTheFileIsSet) {
    EXPECT_FALSE(FControl.IsDurationValid());
    EXPECT_EQ(FControl.Duration(), 0.0);
    EXPECT_EQ(FControl.PlayState(), mpsStopped);
    const QString wav = MakeWav(FDir.filePath("a.wav"), 1.5);
    const QString avi = MakeMediaFile(FDir.path(), "avi");
    ASSERT_FALSE(avi.isEmpty());
    FControl.SetFileName(wav);
    EXPECT_TRUE(FControl.IsDurationValid());
    EXPECT_NEAR(FControl.Duration(), 1.5, 0.01);
    EXPECT_EQ(FControl.ImageSourceWidth(), 0);
    EXPECT_EQ(FControl.PlayState(), mpsStopped);
    FControl.SetFileName(avi);
    EXPECT_NEAR(FControl.Duration(), 1.0, 0.05);
    EXPECT_EQ(FControl.ImageSourceWidth(), 160);
    EXPECT_EQ(FControl.ImageSourceHeight(), 112);
    // '' closes the file and releases it.
    FControl.SetFileName(QString());
    EXPECT_EQ(FControl.PlayState(), mpsStopped);
    EXPECT_FALSE(FControl.IsDurationValid());
    EXPECT_TRUE(QFile::rename(avi, avi + ".moved"));
    EXPECT_FALSE(FControl.HasError());
}

TEST_F(MSMediaPlayerTest, PlayStatesArriveThroughTheEvent) {
    FControl.SetFileName(MakeWav(FDir.filePath("a.wav"), 3.0));
    FStates.clear();
    FControl.Play();
    EXPECT_TRUE(FStates.empty()) << "playing is reported later, by the event";
    ASSERT_TRUE(WaitForState(mpsPlaying));
    EXPECT_EQ(FControl.PlayState(), mpsPlaying);
    ASSERT_TRUE(WaitFor([&] { return FControl.CurrentPosition() > 0.3; }, 3000));
    FControl.Pause();
    ASSERT_TRUE(WaitForState(mpsPaused));
    const double pausedAt = FControl.CurrentPosition();
    WaitFor([] { return false; }, 300);
    EXPECT_DOUBLE_EQ(FControl.CurrentPosition(), pausedAt);
    FControl.Play();
    ASSERT_TRUE(WaitForState(mpsPlaying));
    FControl.Stop();
    EXPECT_EQ(FControl.PlayState(), mpsStopped) << "stopped as soon as Stop returns";
    EXPECT_EQ(FStates.back(), mpsStopped);
    // Seeking keeps the state; playing from there runs to the end, which stops and rewinds.
    FControl.SetCurrentPosition(2.5);
    EXPECT_NEAR(FControl.CurrentPosition(), 2.5, 0.05);
    EXPECT_EQ(FControl.PlayState(), mpsStopped);
    FStates.clear();
    FControl.Play();
    // Half a second is left: a busy test may see both states arrive at once.
    ASSERT_TRUE(WaitFor([&] { return FStates.size() >= 2; }, 8000));
    EXPECT_EQ(FStates, (std::vector<int>{mpsPlaying, mpsStopped}));
    EXPECT_NEAR(FControl.CurrentPosition(), 0.0, 0.05);
}

TEST_F(MSMediaPlayerTest, RateChangesTheSpeedAndReadsBack) {
    FControl.SetFileName(MakeWav(FDir.filePath("a.wav"), 12.0));
    // Speed over one second of play, measured once the output runs steadily.
    auto speed = [&] {
        const double start = FControl.CurrentPosition();
        QElapsedTimer clock;
        clock.start();
        WaitFor([] { return false; }, 1000);
        return (FControl.CurrentPosition() - start) / (clock.elapsed() / 1000.0);
    };
    FControl.SetRate(1.5);
    EXPECT_DOUBLE_EQ(FControl.Rate(), 1.5);
    FControl.Play();
    ASSERT_TRUE(WaitForState(mpsPlaying));
    ASSERT_TRUE(WaitFor([&] { return FControl.CurrentPosition() > 0.6; }, 3000));
    const double fast = speed();
    FControl.SetRate(0.5);
    EXPECT_DOUBLE_EQ(FControl.Rate(), 0.5);
    WaitFor([] { return false; }, 400);
    const double slow = speed();
    // Three times as fast in theory; a busy machine may stall either span a little.
    EXPECT_GT(fast, 1.8 * slow) << fast << " against " << slow;
    EXPECT_GT(fast, 1.0);
    EXPECT_THROW(FControl.SetRate(0), EConvertError);
    EXPECT_DOUBLE_EQ(FControl.Rate(), 0.5);
    FControl.Stop();
}

TEST_F(MSMediaPlayerTest, AnUnplayableFileRaisesTheErrorEvent) {
    const QString bad = FDir.filePath("bad.mp3");
    ASSERT_TRUE(WriteFile(bad, QByteArray(5000, 'x')));
    FControl.SetFileName(bad);
    EXPECT_EQ(FErrors, 1) << "before the setter returns";
    EXPECT_TRUE(FControl.HasError());
    EXPECT_FALSE(FControl.ErrorDescription().isEmpty());
    EXPECT_GE(FControl.ErrorCode(), 2000);
    EXPECT_THROW(FControl.Play(), Exception);
    FControl.SetFileName(FDir.filePath("missing.wav"));
    EXPECT_EQ(FErrors, 2);
    EXPECT_EQ(FControl.ErrorCode(), 1003);
}

// A sound server may die while a file plays (a crash, an update) and come back. The play then ends
// in the control's error event, in time and without hanging the program, and a later Play plays
// again. The test has a server of its own, so that no other test loses its sound.
TEST_F(MSMediaPlayerTest, TheSoundServerDyingEndsThePlayInAnErrorAndPlayWorksOnceItIsBack) {
    ScopedPulseServer server;
    ASSERT_TRUE(server.Running()) << server.Error().toStdString();
    FControl.SetFileName(MakeWav(FDir.filePath("a.wav"), 20.0));
    FControl.Play();
    ASSERT_TRUE(WaitForState(mpsPlaying));
    ASSERT_TRUE(WaitFor([&] { return FControl.CurrentPosition() > 0.3; }, 8000));
    server.Kill();
    // Polled as the main window does while a file plays.
    ASSERT_TRUE(WaitFor(
        [&] {
            FControl.CurrentPosition();
            return FErrors > 0;
        },
        TMSMediaPlayer::kOpenTimeoutMs))
        << "no error reported";
    EXPECT_EQ(FErrors, 1);
    EXPECT_TRUE(FControl.HasError());
    EXPECT_GT(FControl.ErrorCode(), 1000) << FControl.ErrorDescription().toStdString();
    EXPECT_LT(FControl.ErrorCode(), 2000) << "a resource, not the file";
    EXPECT_EQ(FControl.PlayState(), mpsStopped);
    const double stoppedAt = FControl.CurrentPosition();

    ASSERT_TRUE(server.Restart()) << server.Error().toStdString();
    MonitorRecorder monitor;
    ASSERT_TRUE(monitor.Start(QStringLiteral("tavelin_mixer.monitor")));
    FControl.Play();
    EXPECT_TRUE(WaitForState(mpsPlaying));
    EXPECT_TRUE(WaitFor([&] { return FControl.CurrentPosition() > stoppedAt + 0.5; }, 8000))
        << "plays on from where it stopped";
    EXPECT_TRUE(
        WaitFor([&] { return !AudiblePart(monitor.Samples(), kMonitorRate).empty(); }, 8000))
        << "the server hears it";
    EXPECT_EQ(FErrors, 1);
    FControl.Stop();
}

// An AVI whose video is in a format nothing here decodes: the sound plays, and the control warns.
TEST_F(MSMediaPlayerTest, AStreamThatCannotBeDecodedIsAWarning) {
    const QString avi = MakeMediaFile(FDir.path(), "avi");
    ASSERT_FALSE(avi.isEmpty());
    QFile file(avi);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    ASSERT_GT(bytes.count("MJPG"), 0);
    bytes.replace("MJPG", "ZZZ9");
    file.seek(0);
    file.write(bytes);
    file.close();
    FControl.SetFileName(avi);
    FControl.Play();
    ASSERT_TRUE(WaitForState(mpsPlaying));
    ASSERT_TRUE(WaitFor([&] { return !FWarnings.isEmpty(); }, 3000));
    EXPECT_EQ(FErrors, 0);
    FControl.Stop();
}

TEST_F(MSMediaPlayerTest, VideoIsDrawnIntoTheControl) {
    const QString avi = MakeMediaFile(FDir.path(), "avi");
    ASSERT_FALSE(avi.isEmpty());
    FControl.SetDisplaySize(4);
    FControl.SetFileName(avi);
    FControl.show();
    FControl.Play();
    ASSERT_TRUE(WaitForState(mpsPlaying));
    WaitFor([] { return false; }, 300);
    const QImage shot = FControl.grab().toImage();
    // videotestsrc's colour bars: the middle of the control is not black.
    EXPECT_NE(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(Qt::black));
    FControl.Stop();
}

// True when the middle of Widget shows something other than black.
bool ShowsPicture(QWidget* widget) {
    const QImage shot = widget->grab().toImage();
    return !shot.isNull() && shot.pixelColor(shot.width() / 2, shot.height() / 2) != Qt::black;
}

// Full screen as the video window uses it: double clicks toggle it, Esc leaves it, and hiding the
// window that holds the control leaves the picture on the screen.
TEST_F(MSMediaPlayerTest, FullScreenMovesThePictureIntoAWindowOfItsOwn) {
    const QString avi = MakeMediaFile(FDir.path(), "avi");
    ASSERT_FALSE(avi.isEmpty());
    QWidget host;
    host.setWindowTitle(QStringLiteral("Tavelin Video"));
    host.setGeometry(40, 50, 320, 240);
    auto* control = new TMSMediaPlayer(&host);
    control->setGeometry(0, 0, 320, 200);
    control->SetDisplaySize(4);
    control->SetFileName(avi); // paused on its first picture
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const QRect placement = host.geometry();
    ASSERT_TRUE(WaitFor([&] { return ShowsPicture(control); }, 3000));

    int savedSize = 0;
    struct Click {
        short Button, Shift;
        QPoint At;
    };
    std::vector<Click> doubleClicks, mouseUps;
    std::vector<std::pair<short, int>> keys; // the key and the display size when it arrived
    control->OnDblClick = [&](QObject* sender, short button, short shift, int x, int y) {
        EXPECT_EQ(sender, control);
        doubleClicks.push_back({button, shift, QPoint(x, y)});
        if (control->DisplaySize() == 3) {
            control->SetDisplaySize(savedSize);
        } else {
            savedSize = control->DisplaySize();
            control->SetDisplaySize(3);
        }
    };
    control->OnMouseUp = [&](QObject*, short button, short shift, int x, int y) {
        mouseUps.push_back({button, shift, QPoint(x, y)});
    };
    control->OnKeyPress = [&](QObject*, short& code) {
        keys.emplace_back(code, control->DisplaySize());
    };

    EXPECT_EQ(control->FullScreenWindow(), nullptr);
    QTest::mouseDClick(control, Qt::LeftButton, {}, QPoint(20, 30));
    ASSERT_EQ(doubleClicks.size(), 1u);
    EXPECT_EQ(doubleClicks[0].Button, 1);
    EXPECT_EQ(doubleClicks[0].At, QPoint(20, 30)) << "the control's own coordinates";
    EXPECT_EQ(control->DisplaySize(), 3);
    QWidget* full = control->FullScreenWindow();
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(full->isWindow());
    EXPECT_EQ(full->parentWidget(), nullptr) << "a top-level of its own";
    EXPECT_TRUE(full->windowFlags().testFlag(Qt::FramelessWindowHint));
    const QRect screen = host.screen()->geometry();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(full));
    EXPECT_TRUE(WaitFor([&] { return full->geometry() == screen; }, 3000))
        << "covers the screen: " << full->geometry().width() << "x" << full->geometry().height();
    EXPECT_TRUE(ShowsPicture(full));
    EXPECT_FALSE(ShowsPicture(control)) << "the picture has moved out of the control";

    // The video window hides itself in full screen; the picture stays.
    host.hide();
    EXPECT_TRUE(full->isVisible());
    EXPECT_EQ(control->FullScreenWindow(), full);

    // Mouse positions there are screen positions.
    QTest::mouseClick(full, Qt::RightButton, Qt::ShiftModifier, QPoint(30, 40));
    ASSERT_EQ(mouseUps.size(), 1u);
    EXPECT_EQ(mouseUps[0].Button, 2);
    EXPECT_EQ(mouseUps[0].Shift, 1);
    EXPECT_EQ(mouseUps[0].At, full->mapToGlobal(QPoint(30, 40)));
    QTest::keyClick(full, Qt::Key_A);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].first, 'a');
    EXPECT_EQ(control->DisplaySize(), 3) << "only Esc leaves full screen";

    // Esc: the size from before full screen first, then the key.
    QTest::keyClick(full, Qt::Key_Escape);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1].first, 27);
    EXPECT_EQ(keys[1].second, 4);
    EXPECT_EQ(control->DisplaySize(), 4);
    EXPECT_FALSE(full->isVisible());
    EXPECT_EQ(control->FullScreenWindow(), nullptr);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_TRUE(ShowsPicture(control)) << "the picture is back in the control";
    EXPECT_EQ(host.geometry(), placement) << "the window itself never went full screen";

    // A double click there toggles back as well.
    QTest::mouseDClick(control, Qt::LeftButton, {}, QPoint(5, 5));
    full = control->FullScreenWindow();
    ASSERT_NE(full, nullptr);
    QTest::mouseDClick(full, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(doubleClicks.size(), 3u);
    EXPECT_EQ(control->DisplaySize(), 4);
    EXPECT_FALSE(full->isVisible());
    EXPECT_TRUE(ShowsPicture(control));
}

} // namespace
