// The mixer device against a real PulseAudio server (a private one per test, see PulseServer.h).

#include "platform/media/MixerDevice.h"

#include "tests/support/PulseServer.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QObject>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using tavtest::ScopedPulseServer;
using tavtest::WaitFor;

// The change notifications, in the order they arrived on the GUI thread.
struct EventRecorder {
    // Passed to Device.Open as the context object for both callbacks.
    QObject Context;
    // One control ID per notification as it arrived, so a duplicate report shows up as a repeated
    // ID.
    std::vector<quint32> Ids;
    // Calls of the line-change callback; tests wait for exact counts, such as 1 once the server is
    // gone and 2 once it is back.
    int LineChanges = 0;
    // Used inside WaitFor predicates to see whether a given control has been reported yet.
    int Count(quint32 id) const { return int(std::count(Ids.begin(), Ids.end(), id)); }
    void Add(quint32 id) { Ids.push_back(id); }
};

// Each test gets its own private server, a device opened on it, and the speakers line with its
// Volume and Mute controls already looked up. Members are destroyed in reverse order, so Device
// goes before the Events its callbacks write to and before the Server it talks to.
class MixerDeviceMediaTest : public ::testing::Test {
protected:
    // A fatal failure here stops the test body from running, so every test may assume a running
    // server and valid Speakers, Volume and Mute.
    void SetUp() override {
        ASSERT_TRUE(Server.Running()) << Server.Error().toStdString();
        // Opens device 0 as a non-MIDI mixer. The first callback gets a control ID for each
        // change, and the second is called when the line itself changes.
        ASSERT_EQ(Device.Open(
                      0, false, &Events.Context, [this](quint32 id) { Events.Add(id); },
                      [this] { ++Events.LineChanges; }),
                  MixerResult::NoError);
        ASSERT_EQ(Device.GetLine(MixerLineRole::Speakers, Speakers), MixerResult::NoError);
        ASSERT_EQ(Device.GetLineControl(Speakers.LineID, MixerControlKind::Volume, Volume),
                  MixerResult::NoError);
        ASSERT_EQ(Device.GetLineControl(Speakers.LineID, MixerControlKind::Mute, Mute),
                  MixerResult::NoError);
    }

    // Uses a non-fatal check so that it can still return the vector; on failure the test goes on
    // with whatever came back.
    std::vector<int> Read(const MixerControl& control, int channels) {
        std::vector<int> values;
        EXPECT_EQ(Device.GetControlValues(control.ControlID, channels, values),
                  MixerResult::NoError);
        return values;
    }

    ScopedPulseServer Server;
    EventRecorder Events;
    MixerDevice Device;
    MixerLine Speakers;
    MixerControl Volume;
    MixerControl Mute;
};

// The default sink of a fresh server has two channels. Volume is kept per channel (not Uniform) in
// 0..65535, while Mute is one value for the whole line in 0..1.
TEST_F(MixerDeviceMediaTest, SpeakersAreTheDefaultSinkWithVolumeAndMuteOnly) {
    MixerCaps caps;
    EXPECT_EQ(Device.GetCaps(caps), MixerResult::NoError);
    EXPECT_FALSE(caps.ProductName.isEmpty());

    EXPECT_EQ(Speakers.Channels, 2);
    EXPECT_NE(Volume.ControlID, 0u);
    EXPECT_FALSE(Volume.Uniform);
    EXPECT_EQ(Volume.Minimum, 0);
    EXPECT_EQ(Volume.Maximum, 65535);
    EXPECT_NE(Mute.ControlID, Volume.ControlID);
    EXPECT_TRUE(Mute.Uniform);
    EXPECT_EQ(Mute.Minimum, 0);
    EXPECT_EQ(Mute.Maximum, 1);

    MixerLine synth;
    // Only the speakers role exists. Other roles give InvalidLine, other control kinds give
    // InvalidControl, and a line ID 100 past the speakers line gives InvalidLine.
    EXPECT_EQ(Device.GetLine(MixerLineRole::Synthesizer, synth), MixerResult::InvalidLine);
    MixerControl control;
    for (auto kind : {MixerControlKind::Treble, MixerControlKind::Bass})
        EXPECT_EQ(Device.GetLineControl(Speakers.LineID, kind, control),
                  MixerResult::InvalidControl);
    EXPECT_EQ(Device.GetLineControl(Speakers.LineID + 100, MixerControlKind::Volume, control),
              MixerResult::InvalidLine);
}

// Of the pairings shown, id 0 opens only as a plain mixer and -1 only with Midi set. The others
// give BadDeviceId and leave the device closed.
TEST_F(MixerDeviceMediaTest, DeviceNumbers) {
    struct Case {
        int Id;
        bool Midi;
        int Result;
    };
    for (const Case& c :
         {Case{0, false, MixerResult::NoError}, Case{1, false, MixerResult::BadDeviceId},
          Case{-1, true, MixerResult::NoError}, Case{0, true, MixerResult::BadDeviceId},
          Case{-2, false, MixerResult::BadDeviceId}}) {
        MixerDevice other;
        // A null context with empty callbacks is accepted.
        EXPECT_EQ(other.Open(c.Id, c.Midi, nullptr, {}), c.Result) << c.Id << " midi " << c.Midi;
        EXPECT_EQ(other.IsOpen(), c.Result == MixerResult::NoError);
    }
}

// Writes are checked on the server, as percentages of the sink's normal volume: 65535 is 100%,
// 32768 is 50% and 16384 is 25%.
TEST_F(MixerDeviceMediaTest, WritesReachTheServer) {
    struct Case {
        std::vector<int> Values;
        std::vector<int> Percents;
    };
    for (const Case& c : {Case{{65535, 65535}, {100, 100}}, Case{{16384, 32768}, {25, 50}},
                          Case{{49152}, {75, 75}}, Case{{0, 65535}, {0, 100}}}) {
        ASSERT_EQ(Device.SetControlValues(Volume.ControlID, c.Values), MixerResult::NoError);
        EXPECT_EQ(Server.SinkPercents(), c.Percents);
    }
    // Full scale is exactly the sink's normal volume, and values come back as written.
    ASSERT_EQ(Device.SetControlValues(Volume.ControlID, {65535, 1}), MixerResult::NoError);
    // Full scale 65535 becomes the sink's 65536, and 1 stays 1. Reading back gives the written
    // values, not values recomputed from the sink.
    EXPECT_EQ(Server.SinkVolumes(), (std::vector<int>{65536, 1}));
    EXPECT_EQ(Read(Volume, 2), (std::vector<int>{65535, 1}));

    ASSERT_EQ(Device.SetControlValues(Mute.ControlID, {1}), MixerResult::NoError);
    EXPECT_TRUE(Server.SinkMuted());
    ASSERT_EQ(Device.SetControlValues(Mute.ControlID, {0}), MixerResult::NoError);
    EXPECT_FALSE(Server.SinkMuted());
}

// Volume values outside 0..65535 and Mute values above 1 are InvalidValue, even when only one
// value in the list is bad. An empty list is InvalidParameter, and an ID assumed to match no
// control is InvalidControl.
TEST_F(MixerDeviceMediaTest, BadWritesAreRefused) {
    struct Case {
        quint32 Control;
        std::vector<int> Values;
        int Result;
    };
    for (const Case& c :
         {Case{Volume.ControlID, {65536}, MixerResult::InvalidValue},
          Case{Volume.ControlID, {-1, 0}, MixerResult::InvalidValue},
          Case{Mute.ControlID, {2}, MixerResult::InvalidValue},
          Case{Volume.ControlID, {}, MixerResult::InvalidParameter},
          Case{Volume.ControlID + Mute.ControlID + 7, {1}, MixerResult::InvalidControl}})
        EXPECT_EQ(Device.SetControlValues(c.Control, c.Values), c.Result);
    // None of the refused writes reached the sink, which still has its starting 100% on both
    // channels.
    EXPECT_EQ(Server.SinkPercents(), (std::vector<int>{100, 100}));
    std::vector<int> values;
    // Asking for zero channels is refused too.
    EXPECT_EQ(Device.GetControlValues(Volume.ControlID, 0, values), MixerResult::InvalidParameter);
}

// Changes come from pactl, outside the device. Each one must be reported exactly once, and the
// device must read back the new value.
TEST_F(MixerDeviceMediaTest, ChangesMadeElsewhereAreReportedOnce) {
    struct Case {
        const char* Volume;
        int Value;
    };
    for (const Case& c :
         {Case{"50%", 32768}, Case{"25%", 16384}, Case{"150%", 65535}, Case{"100%", 65535}}) {
        // Cleared each round, so that the order check below sees only this round's reports.
        Events.Ids.clear();
        Server.Pactl({"set-sink-volume", "@DEFAULT_SINK@", c.Volume});
        ASSERT_TRUE(WaitFor([&] { return Events.Count(Volume.ControlID) > 0; }, 5000)) << c.Volume;
        EXPECT_EQ(Read(Volume, 2), (std::vector<int>{c.Value, c.Value})) << c.Volume;
        // Notifications arrive in order: by the time the mute change is seen, a second report
        // of the volume change would have arrived too.
        Server.Pactl({"set-sink-mute", "@DEFAULT_SINK@", "toggle"});
        ASSERT_TRUE(WaitFor([&] { return Events.Count(Mute.ControlID) > 0; }, 5000));
        // One volume report followed by one mute report. A duplicate volume report would sit
        // between them.
        EXPECT_EQ(Events.Ids, (std::vector<quint32>{Volume.ControlID, Mute.ControlID})) << c.Volume;
        // The mute is toggled each round, so the expected value is taken from the server.
        EXPECT_EQ(Read(Mute, 1), (std::vector<int>{Server.SinkMuted() ? 1 : 0}));
    }
}

// The device's two own writes must not come back as callbacks. Notifications arrive in order, so
// any report of them would come before the one for the outside volume change that ends the wait.
TEST_F(MixerDeviceMediaTest, OwnWritesAreNotReportedBack) {
    ASSERT_EQ(Device.SetControlValues(Volume.ControlID, {1000, 2000}), MixerResult::NoError);
    ASSERT_EQ(Device.SetControlValues(Mute.ControlID, {1}), MixerResult::NoError);
    Server.Pactl({"set-sink-volume", "@DEFAULT_SINK@", "50%"});
    ASSERT_TRUE(WaitFor([&] { return !Events.Ids.empty(); }, 5000));
    EXPECT_EQ(Events.Ids, std::vector<quint32>{Volume.ControlID});
}

// Making a new one-channel null sink the default counts as a change of both controls. The speakers
// line then describes the new sink.
TEST_F(MixerDeviceMediaTest, FollowsTheDefaultSink) {
    // A non-empty result means the sink was made.
    ASSERT_FALSE(Server.AddNullSink("tavelin_mono", 1).isEmpty());
    Server.Pactl({"set-sink-volume", "tavelin_mono", "25%"});
    Server.Pactl({"set-default-sink", "tavelin_mono"});
    ASSERT_TRUE(WaitFor(
        [&] { return Events.Count(Volume.ControlID) > 0 && Events.Count(Mute.ControlID) > 0; },
        5000));

    MixerLine line;
    ASSERT_EQ(Device.GetLine(MixerLineRole::Speakers, line), MixerResult::NoError);
    EXPECT_EQ(line.Channels, 1);
    MixerControl volume;
    ASSERT_EQ(Device.GetLineControl(line.LineID, MixerControlKind::Volume, volume),
              MixerResult::NoError);
    // With one channel, the volume control becomes Uniform.
    EXPECT_TRUE(volume.Uniform);
    // One channel answers for every channel asked for.
    EXPECT_EQ(Read(volume, 2), (std::vector<int>{16384, 16384}));

    // Only the new default sink is written; the fixture's original two-channel sink keeps 100% on
    // both channels.
    ASSERT_EQ(Device.SetControlValues(volume.ControlID, {32768}), MixerResult::NoError);
    EXPECT_EQ(Server.SinkPercents("tavelin_mono"), std::vector<int>{50});
    EXPECT_EQ(Server.SinkPercents("tavelin_mixer"), (std::vector<int>{100, 100}));
    // A caller that still believes in two channels writes the first.
    ASSERT_EQ(Device.SetControlValues(volume.ControlID, {16384, 65535}), MixerResult::NoError);
    EXPECT_EQ(Server.SinkPercents("tavelin_mono"), std::vector<int>{25});

    Events.Ids.clear();
    Server.Pactl({"set-default-sink", "tavelin_mixer"});
    ASSERT_TRUE(WaitFor([&] { return Events.Count(Volume.ControlID) > 0; }, 5000));
    // The control ID fetched while the mono sink was default still addresses the speakers volume
    // after the switch back to two channels.
    ASSERT_EQ(Device.GetLine(MixerLineRole::Speakers, line), MixerResult::NoError);
    EXPECT_EQ(line.Channels, 2);
    // Writing fewer values than channels: the rest take the largest.
    ASSERT_EQ(Device.SetControlValues(volume.ControlID, {16384, 49152, 0}), MixerResult::NoError);
    EXPECT_EQ(Server.SinkPercents(), (std::vector<int>{25, 75}));
}

// The device may not see the loss at once, so the test polls until a read gives NoDriver. From
// then on, writes and line lookups give NoDriver too, and Close still closes the device.
TEST_F(MixerDeviceMediaTest, ALostServerGivesErrorsNotCrashes) {
    Server.Kill();
    std::vector<int> values;
    ASSERT_TRUE(WaitFor(
        [&] {
            return Device.GetControlValues(Volume.ControlID, 2, values) == MixerResult::NoDriver;
        },
        5000));
    EXPECT_EQ(Device.SetControlValues(Volume.ControlID, {1, 1}), MixerResult::NoDriver);
    MixerLine line;
    EXPECT_EQ(Device.GetLine(MixerLineRole::Speakers, line), MixerResult::NoDriver);
    Device.Close();
    EXPECT_FALSE(Device.IsOpen());
}

// Losing the server counts as one line change, and the device stays open while it answers
// NoDriver. A restart at the same address is found without any call from the test and counts as
// the second change.
TEST_F(MixerDeviceMediaTest, ALostServerIsReachedAgainByItself) {
    Server.Kill();
    ASSERT_TRUE(WaitFor([&] { return Events.LineChanges == 1; }, 5000));
    MixerLine line;
    EXPECT_EQ(Device.GetLine(MixerLineRole::Speakers, line), MixerResult::NoDriver);
    EXPECT_TRUE(Device.IsOpen());

    // Back at the same address: the line is reported once more and works as before.
    ASSERT_TRUE(Server.Restart()) << Server.Error().toStdString();
    ASSERT_TRUE(WaitFor([&] { return Events.LineChanges == 2; }, 5000));
    ASSERT_EQ(Device.GetLine(MixerLineRole::Speakers, line), MixerResult::NoError);
    EXPECT_EQ(line.Channels, 2);
    MixerControl volume;
    ASSERT_EQ(Device.GetLineControl(line.LineID, MixerControlKind::Volume, volume),
              MixerResult::NoError);
    // The restarted server's sink reads full scale on both channels.
    EXPECT_EQ(Read(volume, 2), (std::vector<int>{65535, 65535}));
    ASSERT_EQ(Device.SetControlValues(volume.ControlID, {16384, 32768}), MixerResult::NoError);
    EXPECT_EQ(Server.SinkPercents(), (std::vector<int>{25, 50}));
    // Changes elsewhere are followed again, and only the line was reported so far.
    EXPECT_TRUE(Events.Ids.empty());
    Server.Pactl({"set-sink-mute", "@DEFAULT_SINK@", "1"});
    // Waits for exactly one mute report, which checks that no duplicate has arrived by then.
    ASSERT_TRUE(WaitFor([&] { return Events.Count(Mute.ControlID) == 1; }, 5000));
    EXPECT_EQ(Read(Mute, 1), std::vector<int>{1});
    EXPECT_EQ(Events.LineChanges, 2);
}

// The device's reconnect attempt is caught by a listener that accepts it and never writes. Once
// the real server is back, the device has to abandon that hung connection and reach the server
// within the wait.
TEST_F(MixerDeviceMediaTest, AServerThatTakesTheNewConnectionButNeverAnswersIsLeftInTime) {
    Server.Kill();
    ASSERT_TRUE(WaitFor([&] { return Events.LineChanges == 1; }, 5000));
    // In the server's place, a listener that takes the device's next attempt and says nothing.
    const QByteArray path = qgetenv("PULSE_SERVER").mid(int(std::strlen("unix:")));
    // The killed server's socket file is removed so that bind can take the path.
    QFile::remove(QString::fromLocal8Bit(path));
    // Non-blocking, so accept returns at once when nothing is waiting and WaitFor can poll it.
    const int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(silent, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating zero, which the zero-initialised address supplies.
    ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), path.size());
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(silent, 4), 0);
    int taken = -1;
    // Keeps polling until the device's attempt is accepted. The accepted socket stays open until
    // the end, so that connection goes on hanging.
    ASSERT_TRUE(WaitFor([&] { return (taken = ::accept(silent, nullptr, nullptr)) >= 0; }, 5000));
    ::close(silent);

    // The real server is back while that connection still hangs: the device gives up on it and
    // finds the server.
    ASSERT_TRUE(Server.Restart()) << Server.Error().toStdString();
    // This wait is longer than the others, since the hung attempt has to be given up first.
    EXPECT_TRUE(WaitFor([&] { return Events.LineChanges == 2; }, 10000));
    MixerLine line;
    EXPECT_EQ(Device.GetLine(MixerLineRole::Speakers, line), MixerResult::NoError);
    ::close(taken);
}

// Unloading the null-sink module removes the fixture's sink, which counts as a line change, and
// the speakers line becomes InvalidLine.
TEST_F(MixerDeviceMediaTest, TheDefaultSinkGoingAndComingIsALineChange) {
    Server.Pactl({"unload-module", "module-null-sink"});
    ASSERT_TRUE(WaitFor([&] { return Events.LineChanges == 1; }, 5000));
    MixerLine line;
    EXPECT_EQ(Device.GetLine(MixerLineRole::Speakers, line), MixerResult::InvalidLine);
    // A control of the missing line names the line.
    EXPECT_EQ(Device.SetControlValues(Volume.ControlID, {1}), MixerResult::InvalidLine);
    // While the line is gone, even control ID 0 gets InvalidLine.
    EXPECT_EQ(Device.SetControlValues(0, {1}), MixerResult::InvalidLine);
    // A new one-channel sink brings the speakers line back as the second line change.
    ASSERT_FALSE(Server.AddNullSink("tavelin_new", 1).isEmpty());
    ASSERT_TRUE(WaitFor([&] { return Events.LineChanges == 2; }, 5000));
    ASSERT_EQ(Device.GetLine(MixerLineRole::Speakers, line), MixerResult::NoError);
    EXPECT_EQ(line.Channels, 1);
}

} // namespace
