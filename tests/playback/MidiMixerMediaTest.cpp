// The mixer component against a real PulseAudio server (a private one per test), driven as the
// main window drives it: set up inactive on mixer device 0, then activated.

#include "playback/cmpMidiMixer.h"

#include "tests/support/PulseServer.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

using tavtest::ScopedPulseServer;
using tavtest::WaitFor;

// Gtest builds a new fixture for each test, so each test gets its own server; members are
// destroyed in reverse order, so the mixer closes before the server goes away.
class MidiMixerMediaTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a server
    // that did not start; Error() carries the reason.
    void SetUp() override { ASSERT_TRUE(Server.Running()) << Server.Error().toStdString(); }

    // As the main window does it.
    void Activate() {
        Mixer = std::make_unique<TMidiMixer>();
        // The mixer is set inactive first so that the setters and Loaded only store state. As the
        // no-server test shows, Loaded on an inactive mixer opens nothing, so the open happens in
        // SetActive(true) alone.
        Mixer->SetActive(false);
        Mixer->SetMidiDeviceID(-2);
        // Each report must name this mixer as sender and is appended in arrival order, so tests
        // can count reports per slot and check their sequence.
        Mixer->SetOnControlChange([this](QObject* sender, TMixerControlType control) {
            EXPECT_EQ(sender, Mixer.get());
            Changes.push_back(control);
        });
        Mixer->Loaded();
        Mixer->SetActive(true);
        // An ASSERT in this void helper returns only from Activate; the calling test keeps running
        // after a failure here.
        ASSERT_TRUE(Mixer->Active());
    }

    // Number of reports received so far for one slot. Tests read it before an outside change and
    // wait for it to grow.
    int Count(TMixerControlType control) const {
        return int(std::count(Changes.begin(), Changes.end(), control));
    }
    // Left and right master values, channel 0 then channel 1, on the mixer's 0 to 65535 scale.
    std::vector<int> Master() const {
        return {Mixer->GetValue(mcMasterVolume, 0), Mixer->GetValue(mcMasterVolume, 1)};
    }

    ScopedPulseServer Server;
    std::unique_ptr<TMidiMixer> Mixer;
    std::vector<TMixerControlType> Changes;
};

TEST_F(MidiMixerMediaTest, OpensWithMasterVolumeAndMuteOnly) {
    // On the server's full scale of 65536, 25 % is 16384 and 50 % is 32768: these are the Left and
    // Right values expected below. The mute set here reads as 1 on both channels.
    Server.Pactl({"set-sink-volume", "@DEFAULT_SINK@", "25%", "50%"});
    Server.Pactl({"set-sink-mute", "@DEFAULT_SINK@", "1"});
    Activate();
    struct Case {
        TMixerControlType Slot;
        bool Available;
        int Minimum, Maximum, Left, Right;
    };
    // Only the master volume and master mute slots are available; every other slot reports a range
    // and values of zero.
    for (const Case& c :
         {Case{mcMidiVolume, false, 0, 0, 0, 0}, Case{mcMasterVolume, true, 0, 65535, 16384, 32768},
          Case{mcMidiMute, false, 0, 0, 0, 0}, Case{mcMasterMute, true, 0, 1, 1, 1},
          Case{mcTreble, false, 0, 0, 0, 0}, Case{mcBass, false, 0, 0, 0, 0}}) {
        EXPECT_EQ(Mixer->IsAvailable(c.Slot), c.Available) << int(c.Slot);
        EXPECT_EQ(Mixer->GetMinimum(c.Slot), c.Minimum) << int(c.Slot);
        EXPECT_EQ(Mixer->GetMaximum(c.Slot), c.Maximum) << int(c.Slot);
        EXPECT_EQ(Mixer->GetValue(c.Slot, 0), c.Left) << int(c.Slot);
        EXPECT_EQ(Mixer->GetValue(c.Slot, 1), c.Right) << int(c.Slot);
    }
}

TEST_F(MidiMixerMediaTest, VolumeAndMuteReachTheServer) {
    Activate();
    // SetValues writes both channels: 16384 and 32768 reach the sink as 25 % and 50 %.
    Mixer->SetValues(mcMasterVolume, 16384, 32768);
    EXPECT_EQ(Server.SinkPercents(), (std::vector<int>{25, 50}));
    // The top of the mixer's scale, 65535, is written as the server's full 65536 and read back as
    // 65535, so the two scales meet at their ends.
    Mixer->SetValues(mcMasterVolume, 65535, 65535);
    EXPECT_EQ(Server.SinkVolumes(), (std::vector<int>{65536, 65536}));
    EXPECT_EQ(Master(), (std::vector<int>{65535, 65535}));

    // The mute button: the maximum when it goes down, the minimum when it comes up.
    Mixer->SetValue(mcMasterMute, 0, Mixer->GetMaximum(mcMasterMute));
    EXPECT_TRUE(Server.SinkMuted());
    Mixer->SetValue(mcMasterMute, 0, Mixer->GetMinimum(mcMasterMute));
    EXPECT_FALSE(Server.SinkMuted());
    // Muting and unmuting leave the volume from the last write, 100 % on both channels.
    EXPECT_EQ(Server.SinkPercents(), (std::vector<int>{100, 100}));
}

TEST_F(MidiMixerMediaTest, SettingTheSameValueTwiceWritesOnce) {
    Activate();
    // SetValue changes channel 0 alone: the left channel drops to 25 % while the right keeps the
    // server's 100 %.
    Mixer->SetValue(mcMasterVolume, 0, 16384);
    EXPECT_EQ(Server.SinkPercents(), (std::vector<int>{25, 100}));
    // Changed behind the mixer's back, before it hears of it: a repeated value is not written.
    Server.Pactl({"set-sink-volume", "@DEFAULT_SINK@", "75%"});
    // The mixer still holds 16384 for channel 0, so it skips this write, and the outside 75 %
    // stays on both channels.
    Mixer->SetValue(mcMasterVolume, 0, 16384);
    EXPECT_EQ(Server.SinkPercents(), (std::vector<int>{75, 75}));
    // SetValues writes every time.
    Mixer->SetValues(mcMasterVolume, 16384, 65535);
    EXPECT_EQ(Server.SinkPercents(), (std::vector<int>{25, 100}));
}

TEST_F(MidiMixerMediaTest, ChangesElsewhereAreReportedOnceWithTheNewValue) {
    Activate();
    Server.Pactl({"set-sink-volume", "@DEFAULT_SINK@", "50%", "25%"});
    // The report comes through the event loop, so WaitFor runs events for up to 5 seconds instead
    // of checking at once.
    ASSERT_TRUE(WaitFor([&] { return Count(mcMasterVolume) > 0; }, 5000));
    // Left 50 % and right 25 % read back as 32768 and 16384.
    EXPECT_EQ(Master(), (std::vector<int>{32768, 16384}));

    struct Case {
        const char* Mute;
        int Value;
    };
    // Mute goes on, then off. Each step waits for its own report, since before is read before the
    // change, and then expects 1 or 0 on both channels.
    for (const Case& c : {Case{"1", 1}, Case{"0", 0}}) {
        const int before = Count(mcMasterMute);
        Server.Pactl({"set-sink-mute", "@DEFAULT_SINK@", c.Mute});
        ASSERT_TRUE(WaitFor([&] { return Count(mcMasterMute) > before; }, 5000)) << c.Mute;
        EXPECT_EQ(Mixer->GetValue(mcMasterMute, 0), c.Value);
        EXPECT_EQ(Mixer->GetValue(mcMasterMute, 1), c.Value);
    }
    // The mute changes came after the volume change: it was reported exactly once.
    EXPECT_EQ(Changes,
              (std::vector<TMixerControlType>{mcMasterVolume, mcMasterMute, mcMasterMute}));
}

TEST_F(MidiMixerMediaTest, AOneChannelSinkReadsOneValueForBothChannels) {
    // A null sink with a single channel, made the default and set to 25 %.
    ASSERT_FALSE(Server.AddNullSink("tavelin_mono", 1).isEmpty());
    Server.Pactl({"set-default-sink", "tavelin_mono"});
    Server.Pactl({"set-sink-volume", "tavelin_mono", "25%"});
    Activate();
    // The one server channel fills both mixer channels: 16384 each.
    EXPECT_EQ(Master(), (std::vector<int>{16384, 16384}));
    // With one channel, the left value 32768 is written, giving 50 %; the right value 65535 is not
    // used.
    Mixer->SetValues(mcMasterVolume, 32768, 65535);
    EXPECT_EQ(Server.SinkPercents("tavelin_mono"), std::vector<int>{50});
    Server.Pactl({"set-sink-volume", "tavelin_mono", "75%"});
    ASSERT_TRUE(WaitFor([&] { return Count(mcMasterVolume) > 0; }, 5000));
    // The server's 75 % (49152 of 65536) on our scale of 65535.
    EXPECT_EQ(Master(), (std::vector<int>{49151, 49151}));
}

TEST_F(MidiMixerMediaTest, SurroundChannelsFollowTheLouderSide) {
    ASSERT_FALSE(Server.AddNullSink("tavelin_surround", 6).isEmpty());
    Server.Pactl({"set-default-sink", "tavelin_surround"});
    Activate();
    // Left 16384 and right 32768 on a six-channel sink: the first channel gets 25 % and each of
    // the other five gets 50 %, the larger of the two values.
    Mixer->SetValues(mcMasterVolume, 16384, 32768);
    EXPECT_EQ(Server.SinkPercents("tavelin_surround"), (std::vector<int>{25, 50, 50, 50, 50, 50}));
}

TEST_F(MidiMixerMediaTest, TheMasterFollowsANewDefaultSink) {
    Activate();
    ASSERT_FALSE(Server.AddNullSink("tavelin_other", 2).isEmpty());
    // The new sink gets 25 % before it becomes the default, so the value the mixer reads after the
    // switch can only come from it.
    Server.Pactl({"set-sink-volume", "tavelin_other", "25%"});
    Server.Pactl({"set-default-sink", "tavelin_other"});
    // Switching the default sink reaches the mixer as a master volume report.
    ASSERT_TRUE(WaitFor([&] { return Count(mcMasterVolume) > 0; }, 5000));
    EXPECT_EQ(Master(), (std::vector<int>{16384, 16384}));
    Mixer->SetValues(mcMasterVolume, 32768, 32768);
    EXPECT_EQ(Server.SinkPercents("tavelin_other"), (std::vector<int>{50, 50}));
    // The sink named tavelin_mixer stays at 100 %: writes go only to the current default sink.
    EXPECT_EQ(Server.SinkPercents("tavelin_mixer"), (std::vector<int>{100, 100}));
}

TEST_F(MidiMixerMediaTest, ChangingTheDeviceReopens) {
    Activate();
    Mixer->SetMidiDeviceID(-1); // the MIDI mapper plays through the same server
    // Changing the device of an active mixer closes and reopens it. It stays active with the
    // master slot available and still reports outside changes, as the next lines check.
    EXPECT_TRUE(Mixer->Active());
    EXPECT_TRUE(Mixer->IsAvailable(mcMasterVolume));
    Server.Pactl({"set-sink-volume", "@DEFAULT_SINK@", "50%"});
    ASSERT_TRUE(WaitFor([&] { return Count(mcMasterVolume) > 0; }, 5000));
    EXPECT_EQ(Master(), (std::vector<int>{32768, 32768}));

    try {
        // Device 3 cannot be opened. The error comes out of SetMidiDeviceID, the mixer ends
        // inactive, and the new ID is kept anyway.
        Mixer->SetMidiDeviceID(3);
        FAIL() << "no error";
    } catch (const EMMError& e) {
        EXPECT_EQ(e.Message(), "Multimedia System Error 2 - Device ID out of range in mixerOpen");
    }
    EXPECT_FALSE(Mixer->Active());
    EXPECT_EQ(Mixer->MidiDeviceID(), 3);
}

TEST_F(MidiMixerMediaTest, WithoutASinkTheMixerDoesNotOpenAndKeepsNoConnection) {
    // Unloading the null-sink module leaves the server with no sink at all.
    Server.Pactl({"unload-module", "module-null-sink"});
    // Counts the lines of the short client list; comparing the count before and after shows
    // whether the failed open left a client connected.
    auto clients = [&] { return Server.Pactl({"list", "short", "clients"}).count(u'\n'); };
    const auto before = clients();
    try {
        // Activate throws from SetActive(true). The catch takes the base Exception, since only the
        // start of the message is checked.
        Activate();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("Can't find audio output mixer line for "))
            << e.Message().toStdString();
    }
    EXPECT_FALSE(Mixer->Active());
    EXPECT_FALSE(Mixer->IsAvailable(mcMasterVolume));
    // The same count as before: the failed open kept no connection to the server.
    EXPECT_EQ(clients(), before);
}

TEST_F(MidiMixerMediaTest, ASinkThatGoesAwayAndComesBack) {
    Activate();
    Server.Pactl({"unload-module", "module-null-sink"});
    // Once the mixer has heard of it, writing names the missing line (before, the server
    // refuses the write to the sink that is gone).
    int code = 0;
    // Writes are retried until one fails with 1024, the mixer-line error in the error-text table.
    // Earlier attempts may succeed or fail with another code, and those results only keep the loop
    // going.
    ASSERT_TRUE(WaitFor(
        [&] {
            try {
                Mixer->SetValues(mcMasterVolume, 100, 100);
            } catch (const EMMError& e) {
                code = e.Code();
            }
            return code == 1024;
        },
        5000))
        << code;
    // The mixer picks up the new sink without being reopened: the wait below ends once its 25 %
    // reads as 16384 on both channels.
    ASSERT_FALSE(Server.AddNullSink("tavelin_new", 2).isEmpty());
    Server.Pactl({"set-sink-volume", "tavelin_new", "25%"});
    ASSERT_TRUE(WaitFor([&] { return Master() == std::vector<int>{16384, 16384}; }, 5000));
    Mixer->SetValues(mcMasterVolume, 32768, 32768);
    EXPECT_EQ(Server.SinkPercents("tavelin_new"), (std::vector<int>{50, 50}));
}

TEST_F(MidiMixerMediaTest, ALostServerGivesErrors) {
    Activate();
    // The server is taken down while the mixer is active.
    Server.Kill();
    try {
        // A write after the loss throws EMMError with code 6.
        Mixer->SetValues(mcMasterVolume, 1, 1);
        FAIL() << "no error";
    } catch (const EMMError& e) {
        EXPECT_EQ(e.Message(),
                  "Multimedia System Error 6 - No device driver present in mixerSetControlDetails");
    }
    // Deactivating after the loss does not throw and leaves the mixer inactive.
    Mixer->SetActive(false);
    EXPECT_FALSE(Mixer->Active());
}

TEST_F(MidiMixerMediaTest, ALostServerLeavesTheSlotsUnavailableUntilItIsBack) {
    Server.Pactl({"set-sink-volume", "@DEFAULT_SINK@", "25%", "50%"});
    Server.Pactl({"set-sink-mute", "@DEFAULT_SINK@", "1"});
    Activate();
    Server.Kill();
    // The loss is reported once for each of the two slots that were available.
    ASSERT_TRUE(
        WaitFor([&] { return Count(mcMasterVolume) == 1 && Count(mcMasterMute) == 1; }, 5000));
    // The mixer stays active while its server is gone.
    EXPECT_TRUE(Mixer->Active());
    for (TMixerControlType slot : {mcMasterVolume, mcMasterMute}) {
        EXPECT_FALSE(Mixer->IsAvailable(slot)) << int(slot);
        // While unavailable, each slot reads 0.
        EXPECT_EQ(Mixer->GetValue(slot, 0), 0) << int(slot);
    }
    // Only the two slots that were there changed.
    EXPECT_EQ(Changes.size(), 2u);
    // A write meanwhile names the missing server.
    try {
        Mixer->SetValues(mcMasterVolume, 1, 1);
        FAIL() << "no error";
    } catch (const EMMError& e) {
        EXPECT_EQ(e.Code(), MixerResult::NoDriver);
    }

    // A new server at the same address: its values, reported once for each slot.
    ASSERT_TRUE(Server.Restart()) << Server.Error().toStdString();
    // When the new server is up, each slot is reported a second time, which brings each count to
    // 2.
    ASSERT_TRUE(
        WaitFor([&] { return Count(mcMasterVolume) == 2 && Count(mcMasterMute) == 2; }, 5000));
    EXPECT_TRUE(Mixer->IsAvailable(mcMasterVolume));
    EXPECT_TRUE(Mixer->IsAvailable(mcMasterMute));
    // The new server's values are read in: full volume as 65535 and unmuted as 0.
    EXPECT_EQ(Master(), (std::vector<int>{65535, 65535}));
    EXPECT_EQ(Mixer->GetValue(mcMasterMute, 0), 0);
    EXPECT_EQ(Mixer->GetMaximum(mcMasterVolume), 65535);
    Mixer->SetValues(mcMasterVolume, 16384, 32768);
    EXPECT_EQ(Server.SinkPercents(), (std::vector<int>{25, 50}));
    // Four reports in all: two at the loss and two at the return. The write above adds none.
    EXPECT_EQ(Changes.size(), 4u);
}

TEST_F(MidiMixerMediaTest, NoReportsAfterClosingOrDestroying) {
    Activate();
    Server.Pactl({"set-sink-volume", "@DEFAULT_SINK@", "50%"});
    QThread::msleep(200); // let the report be posted, unhandled
    // Deactivating before the event loop runs drops the report already posted.
    Mixer->SetActive(false);
    Server.Pactl({"set-sink-volume", "@DEFAULT_SINK@", "25%"});
    QThread::msleep(200);
    // The mixer is destroyed first, then posted events are run; processEvents would deliver
    // anything still queued, and nothing may reach the callback.
    Mixer.reset();
    QCoreApplication::processEvents();
    // Neither the report posted before deactivation nor the change made while inactive arrived.
    EXPECT_TRUE(Changes.empty());
}

} // namespace
