// The mixer device where no sound server answers: clear result codes, bounded waits.

#include "platform/media/MixerDevice.h"

#include "tests/support/PulseServer.h"

#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using tavtest::ScopedPulseServerAddress;

// Before a successful Open, every query and write gives InvalidHandle, whatever the IDs, and Close
// on the never-opened device is harmless.
TEST(MixerDeviceTest, AClosedDeviceAnswersInvalidHandle) {
    MixerDevice device;
    EXPECT_FALSE(device.IsOpen());
    MixerCaps caps;
    MixerLine line;
    MixerControl control;
    std::vector<int> values;
    EXPECT_EQ(device.GetCaps(caps), MixerResult::InvalidHandle);
    EXPECT_EQ(device.GetLine(MixerLineRole::Speakers, line), MixerResult::InvalidHandle);
    EXPECT_EQ(device.GetLineControl(1, MixerControlKind::Volume, control),
              MixerResult::InvalidHandle);
    EXPECT_EQ(device.GetControlValues(1, 2, values), MixerResult::InvalidHandle);
    EXPECT_EQ(device.SetControlValues(1, {1, 1}), MixerResult::InvalidHandle);
    device.Close();
}

// For each case the address is set only for that loop iteration. Neither a socket path that does
// not exist nor an address that cannot be parsed yields a device: Open gives NoDriver and leaves
// it closed.
TEST(MixerDeviceTest, NoServerMeansNoDriver) {
    QTemporaryDir dir;
    struct Case {
        const char* Name;
        QString Server;
    };
    for (const Case& c : {Case{"missing socket", "unix:" + dir.path() + "/no-such-socket"},
                          Case{"garbage address", "this is not a server address"}}) {
        ScopedPulseServerAddress server(c.Server);
        MixerDevice device;
        EXPECT_EQ(device.Open(0, false, nullptr, {}), MixerResult::NoDriver) << c.Name;
        EXPECT_FALSE(device.IsOpen()) << c.Name;
    }
}

// Open must give up by itself and report NoDriver. The test never calls accept or writes, so the
// device gets a connection but never an answer.
TEST(MixerDeviceTest, AServerThatNeverAnswersTimesOut) {
    // Accepts the connection (the listen backlog does) but never says a word.
    QTemporaryDir dir;
    const QByteArray path = (dir.path() + "/silent").toLocal8Bit();
    const int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating zero, which the zero-initialised address supplies.
    ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), path.size());
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(silent, 4), 0);
    ScopedPulseServerAddress server("unix:" + QString::fromLocal8Bit(path));
    MixerDevice device;
    EXPECT_EQ(device.Open(0, false, nullptr, {}), MixerResult::NoDriver);
    EXPECT_FALSE(device.IsOpen());
    ::close(silent);
}

} // namespace
