// The volume bar and mute button of the main window and of the video window, bound to the mixer
// on a private PulseAudio server of their own (PulseServer.h), which the tests change, kill and
// start again at the same address.
#include "shell/mainwindow/MainWindow.h"

#include "base/ZRTrackB.h"
#include "platform/settings/Registry.h"
#include "playback/cmpMidiMixer.h"
#include "shell/play/VideoWindow.h"
#include "tests/support/MainWindow.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/PulseServer.h"
#include "tests/support/TestSupport.h"

#include <QDialog>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace tavtest;

namespace {

using tavtest::Drive;

class MainVolumeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Server.Running()) << Server.Error().toStdString(); }
    void TearDown() override { Main.reset(); }

    void Open() {
        Main = ShowMainWindow();
        ASSERT_NE(Main, nullptr);
        ASSERT_TRUE(Main->MasterVolume().Mixer->Active());
        // The video window is made when first needed, here after the mixer was bound: it starts
        // from what the main window shows by then.
        ASSERT_TRUE(Main->Player()->HasDirectShow());
        Video = frmMP;
        ASSERT_NE(Video, nullptr);
    }

    // Both windows' bars and buttons: enabled, position, down.
    struct Controls {
        bool VolumeEnabled;
        int Volume;
        bool MuteEnabled;
        bool Down;
        bool operator==(const Controls&) const = default;
    };
    Controls MainControls() const {
        return {Drive(*Main).VolumeSlider()->isEnabled(), Drive(*Main).VolumeSlider()->value(),
                Drive(*Main).MuteButton()->isEnabled(), Drive(*Main).MuteButton()->isChecked()};
    }
    Controls VideoControls() const {
        return {Video->tbrVolume->isEnabled(), Video->tbrVolume->value(),
                Video->sbMute->isEnabled(), Video->sbMute->isChecked()};
    }
    // Both windows show Expected.
    bool Shows(const Controls& Expected) const {
        return MainControls() == Expected && VideoControls() == Expected;
    }
    // A mute change made elsewhere, once seen: every report the server sent before it has been
    // handled, including any write back it would have caused.
    void SettleWithMute(bool Down) {
        Server.Pactl({"set-sink-mute", "@DEFAULT_SINK@", Down ? "1" : "0"});
        ASSERT_TRUE(WaitFor([&] { return Drive(*Main).MuteButton()->isChecked() == Down; }, 5000));
    }

    ScopedPulseServer Server;
    ScopedXdgHome Home;
    std::unique_ptr<TfrmMain> Main;
    TfrmMP* Video = nullptr;
};

TEST_F(MainVolumeTest, TheFirstShowingBindsBothWindowsToTheSinkWithoutWriting) {
    Server.Pactl({"set-sink-volume", "@DEFAULT_SINK@", "16384", "32768"});
    Server.Pactl({"set-sink-mute", "@DEFAULT_SINK@", "1"});
    Open();
    EXPECT_EQ(Drive(*Main).VolumeSlider()->minimum(), 0);
    EXPECT_EQ(Drive(*Main).VolumeSlider()->maximum(), 65535);
    EXPECT_EQ(Video->tbrVolume->maximum(), 65535);
    EXPECT_EQ(MainControls(), (Controls{true, 32768, true, true}));
    EXPECT_EQ(VideoControls(), (Controls{true, 32768, true, true}));
    // The louder side is shown; the balance stays.
    EXPECT_EQ(Server.SinkVolumes(), (std::vector<int>{16384, 32768}));
    EXPECT_TRUE(Server.SinkMuted());
}

// A start with the welcome screen: the bar and the button the user sees beside it already tell
// the sink's volume and mute, not the bar's own starting values.
TEST_F(MainVolumeTest, TheWelcomeScreenShowsOverControlsThatTellTheSink) {
    Server.Pactl({"set-sink-volume", "@DEFAULT_SINK@", "32768"});
    Server.Pactl({"set-sink-mute", "@DEFAULT_SINK@", "1"});
    TRegIniFile(QStringLiteral("Software\\Orsvik\\Tavelin\\Preferences"))
        .WriteString(QStringLiteral("General"), QStringLiteral("ShowWelcomeScreen"),
                     QStringLiteral("1"));
    auto main = std::make_unique<TfrmMain>();
    bool welcomed = false;
    Controls during{};
    DialogAnswerer answers({[&](QDialog& Welcome) {
        QTimer::singleShot(0, &Welcome, [&] {
            welcomed = Welcome.isVisible() && main->isVisible();
            during = {Drive(*main).VolumeSlider()->isEnabled(),
                      Drive(*main).VolumeSlider()->value(), Drive(*main).MuteButton()->isEnabled(),
                      Drive(*main).MuteButton()->isChecked()};
            Welcome.accept();
        });
        Welcome.exec();
    }});
    bool done = false;
    QObject::connect(main.get(), &TfrmMain::FirstShowingDone, [&] { done = true; });
    main->show();
    ASSERT_TRUE(WaitFor([&] { return done; }, 30000));
    EXPECT_EQ(answers.Shown(), QStringList{QStringLiteral("frmWelcome")});
    EXPECT_TRUE(welcomed);
    EXPECT_EQ(during, (Controls{true, 32768, true, true}));
    EXPECT_EQ(Server.SinkVolumes(), (std::vector<int>{32768, 32768}));
}

TEST_F(MainVolumeTest, BarsAndButtonsOfEitherWindowSetTheSink) {
    Open();
    Drive(*Main).SetVolume(16384);
    EXPECT_EQ(Server.SinkPercents(), (std::vector<int>{25, 25}));
    EXPECT_EQ(Video->tbrVolume->value(), 16384);
    Video->tbrVolume->setValue(49152);
    EXPECT_EQ(Server.SinkPercents(), (std::vector<int>{75, 75}));
    EXPECT_EQ(Drive(*Main).VolumeSlider()->value(), 49152);

    Drive(*Main).MuteButton()->click();
    EXPECT_TRUE(Server.SinkMuted());
    EXPECT_TRUE(Video->sbMute->isChecked());
    Video->sbMute->click();
    EXPECT_FALSE(Server.SinkMuted());
    EXPECT_FALSE(Drive(*Main).MuteButton()->isChecked());
    EXPECT_EQ(Server.SinkPercents(), (std::vector<int>{75, 75}));
}

// The bar dragged with the mouse, as a user sets the volume: the sink and the video window's bar
// follow each drag. A pixel of the bar holds several hundred values, so the drag lands near its
// goal and the sink takes whatever the bar shows.
TEST_F(MainVolumeTest, DraggingTheVolumeBarSetsTheSink) {
    Open();
    const int perPixel = 65535 / Drive(*Main).VolumeSlider()->width() + 1;
    for (const int goal : {16384, 49152, 0}) {
        SCOPED_TRACE(goal);
        const int reached = Drive(*Main).DragVolume(goal);
        EXPECT_NEAR(reached, goal, 2 * perPixel);
        // The sink keeps its own scale, a unit finer than the bar's at the top.
        const std::vector<int> sink = Server.SinkVolumes();
        ASSERT_EQ(sink.size(), 2U);
        for (const int channel : sink)
            EXPECT_NEAR(channel, reached, 1);
        EXPECT_EQ(Video->tbrVolume->value(), reached);
    }
}

TEST_F(MainVolumeTest, ChangesElsewhereMoveBothWindowsAndAreNeverWrittenBack) {
    Open();
    // A balance set elsewhere: the bars show the louder side, the sink keeps both.
    Server.Pactl({"set-sink-volume", "@DEFAULT_SINK@", "16384", "32768"});
    ASSERT_TRUE(WaitFor([&] { return Shows({true, 32768, true, false}); }, 5000));
    SettleWithMute(true);
    EXPECT_TRUE(Shows({true, 32768, true, true}));
    EXPECT_EQ(Server.SinkVolumes(), (std::vector<int>{16384, 32768}));

    // Silence on both sides leaves the bars where they are.
    Server.Pactl({"set-sink-volume", "@DEFAULT_SINK@", "0", "0"});
    SettleWithMute(false);
    EXPECT_TRUE(Shows({true, 32768, true, false}));
    EXPECT_EQ(Server.SinkVolumes(), (std::vector<int>{0, 0}));

    // The balance holds until the user moves a bar.
    Server.Pactl({"set-sink-volume", "@DEFAULT_SINK@", "65536", "16384"});
    ASSERT_TRUE(WaitFor([&] { return Shows({true, 65535, true, false}); }, 5000));
    SettleWithMute(true);
    EXPECT_EQ(Server.SinkVolumes(), (std::vector<int>{65536, 16384}));
    Drive(*Main).SetVolume(32768);
    EXPECT_EQ(Server.SinkPercents(), (std::vector<int>{50, 50}));
}

TEST_F(MainVolumeTest, ALostServerRestsTheControlsUntilItIsBackWithoutABox) {
    Server.Pactl({"set-sink-volume", "@DEFAULT_SINK@", "16384"});
    Server.Pactl({"set-sink-mute", "@DEFAULT_SINK@", "1"});
    Open();
    ASSERT_TRUE(Shows({true, 16384, true, true}));

    // Moved and clicked at once, before the program has heard of the loss: no box, no harm.
    Server.Kill();
    Drive(*Main).SetVolume(40000);
    Drive(*Main).MuteButton()->click();
    ASSERT_TRUE(WaitFor(
        [&] {
            return !Drive(*Main).VolumeSlider()->isEnabled() &&
                   !Drive(*Main).MuteButton()->isEnabled() && !Video->tbrVolume->isEnabled() &&
                   !Video->sbMute->isEnabled();
        },
        5000));
    EXPECT_TRUE(Main->MasterVolume().Mixer->Active());

    // The server comes back at the same address, fresh: full volume, sound on.
    ASSERT_TRUE(Server.Restart()) << Server.Error().toStdString();
    ASSERT_TRUE(WaitFor([&] { return Shows({true, 65535, true, false}); }, 5000));
    Drive(*Main).SetVolume(16384);
    EXPECT_EQ(Server.SinkPercents(), (std::vector<int>{25, 25}));
    Video->sbMute->click();
    EXPECT_TRUE(Server.SinkMuted());
    EXPECT_TRUE(Drive(*Main).MuteButton()->isChecked());
}

} // namespace
