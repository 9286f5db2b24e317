// The media-player component's CD-audio device on the three-tone disc image, and the direct MCI
// commands on it.

#include "platform/app/SysUtils.h"
#include "platform/media/MCICommands.h"
#include "platform/media/TMediaPlayer.h"
#include "tests/support/CdImageFixture.h"
#include "tests/support/SoundCheck.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using tavtest::WaitFor;

namespace {

// Each test gets a fresh player opened in shareable CD-audio mode on the disc image's cue sheet,
// with positions in milliseconds; a fatal assertion here skips the test body.
class TMediaPlayerCdTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A sound sink must be running before any test opens the device.
        ASSERT_TRUE(Sink.Ok()) << "no sound server: start it with scripts/pulse-env";
        Player = std::make_unique<TMediaPlayer>();
        // Every notification appends the player's NotifyValue, so tests compare the exact order of
        // outcomes, such as an aborted play followed by a successful pause.
        Player->OnNotify = [this](QObject*) { Notifies.push_back(Player->NotifyValue()); };
        Player->SetDeviceType(dtCDAudio);
        Player->SetShareable(true);
        Player->SetFileName(Image->Cue);
        Player->Open();
        Player->SetTimeFormat(tfMilliseconds);
        // Open sends a notification of its own; waiting for it and then clearing leaves the list
        // holding only the test's own notifications.
        ASSERT_TRUE(WaitFor([&] { return !Notifies.empty(); }, 2000)); // the open's own
        Notifies.clear();
    }
    // Closes the door again, so a test that leaves it open does not affect the next one; the
    // command is skipped when no player or device ID exists.
    void TearDown() override {
        if (Player && Player->DeviceID())
            mciSendCommand(Player->DeviceID(), MCI_SET, MCI_WAIT | MCI_SET_DOOR_CLOSED, nullptr);
    }

    // MCI_STATUS with an item; -1 when the command fails.
    long long Status(unsigned item) {
        MCIStatusParms parms;
        parms.dwItem = item;
        const unsigned code =
            mciSendCommand(Player->DeviceID(), MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM, &parms);
        // Gives -1 for any failed command, so with the door open the current-track query reads -1
        // rather than a stale track.
        return code == 0 ? static_cast<long long>(parms.dwReturn) : -1;
    }

    const tavtest::CdImage* Image = &tavtest::ThreeToneDisc();
    tavtest::ScopedNullSink Sink;
    std::unique_ptr<TMediaPlayer> Player;
    std::vector<TMPNotifyValues> Notifies;
};

TEST_F(TMediaPlayerCdTest, OpensTheDiscAndReadsItsTableOfContents) {
    EXPECT_NE(Player->DeviceID(), 0);
    EXPECT_EQ(Player->Mode(), mpStopped);
    EXPECT_EQ(Player->Tracks(), 3);
    // In milliseconds the disc runs 6400: track 2 starts at 2000 and lasts 2400, so it ends at
    // 4400, and track 3 ends at the disc's end.
    EXPECT_EQ(Player->Length(), 6400);
    EXPECT_EQ(Player->TrackPosition(2), 2000);
    EXPECT_EQ(Player->TrackLength(2), 2400);
    EXPECT_EQ(Player->TrackPosition(3) + Player->TrackLength(3), Player->Length());
    EXPECT_EQ(Status(MCI_STATUS_MEDIA_PRESENT), 1);
    EXPECT_EQ(Status(MCI_STATUS_CURRENT_TRACK), 1);
}

TEST_F(TMediaPlayerCdTest, PlaysOneTrackBetweenStartAndEndAndNotifiesItsEnd) {
    // Bounds the play to track 2, from 2000 to 4400; reaching 4400 gives one successful
    // notification and stops there.
    Player->SetStartPos(Player->TrackPosition(2));
    Player->SetEndPos(Player->TrackPosition(2) + Player->TrackLength(2));
    Player->Play();
    EXPECT_EQ(Player->Mode(), mpPlaying);
    EXPECT_EQ(Status(MCI_STATUS_CURRENT_TRACK), 2);
    ASSERT_TRUE(WaitFor([&] { return !Notifies.empty(); }, 8000));
    EXPECT_EQ(Notifies, std::vector{nvSuccessful});
    EXPECT_EQ(Player->Mode(), mpStopped);
    EXPECT_EQ(Player->Position(), 4400);
}

// The CD device has no paused mode: pausing stops it where it is, a second pause does nothing,
// and a play without positions goes on from there to the end of the disc.
TEST_F(TMediaPlayerCdTest, PauseStopsTheDeviceAndPlayGoesOnFromThere) {
    Player->SetStartPos(2000);
    Player->SetEndPos(4400);
    Player->Play();
    ASSERT_TRUE(WaitFor([&] { return Player->Position() > 2300; }, 5000));
    Player->Pause();
    EXPECT_EQ(Player->Mode(), mpStopped);
    const qint64 paused = Player->Position();
    EXPECT_GT(paused, 2000);
    // The bounded play reports itself aborted, then the pause reports its own success.
    ASSERT_TRUE(WaitFor([&] { return Notifies.size() == 2; }, 2000));
    EXPECT_EQ(Notifies, (std::vector{nvAborted, nvSuccessful}));
    Player->Pause();
    EXPECT_EQ(Player->Mode(), mpStopped);
    EXPECT_EQ(Player->Position(), paused);

    // With no positions set, play runs from the paused position toward the disc's end, so it
    // crosses into track 3 at 4400.
    Player->Play();
    EXPECT_EQ(Player->Mode(), mpPlaying);
    EXPECT_GE(Player->Position(), paused);
    ASSERT_TRUE(WaitFor([&] { return Status(MCI_STATUS_CURRENT_TRACK) == 3; }, 5000));
    Player->Stop();
    EXPECT_EQ(Player->Mode(), mpStopped);
}

TEST_F(TMediaPlayerCdTest, DoorCommandsRemoveAndReturnTheDisc) {
    EXPECT_EQ(mciSendCommand(Player->DeviceID(), MCI_SET, MCI_WAIT | MCI_SET_DOOR_OPEN, nullptr),
              0u);
    // With the door open the disc counts as gone: status queries fail, the table of contents reads
    // empty, and Play throws because the device is not ready.
    EXPECT_EQ(Status(MCI_STATUS_MEDIA_PRESENT), 0);
    EXPECT_EQ(Status(MCI_STATUS_CURRENT_TRACK), -1);
    EXPECT_EQ(Player->Tracks(), 0);
    EXPECT_EQ(Player->Length(), 0);
    EXPECT_THROW(Player->Play(), EMCIDeviceError);
    EXPECT_EQ(Player->Error(), MCIERR_DEVICE_NOT_READY);
    EXPECT_FALSE(Player->ErrorMessage().isEmpty());

    EXPECT_EQ(mciSendCommand(Player->DeviceID(), MCI_SET, MCI_WAIT | MCI_SET_DOOR_CLOSED, nullptr),
              0u);
    EXPECT_EQ(Status(MCI_STATUS_MEDIA_PRESENT), 1);
    EXPECT_EQ(Player->Tracks(), 3);
}

TEST_F(TMediaPlayerCdTest, CommandsToUnknownDevicesAndDrivesFail) {
    const int id = Player->DeviceID();
    MCIStatusParms parms;
    parms.dwItem = 99;
    // Item 99 is not a status item the device knows.
    EXPECT_EQ(mciSendCommand(id, MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM, &parms),
              unsigned(MCIERR_UNSUPPORTED_FUNCTION));
    Player->Close();
    parms.dwItem = MCI_STATUS_MEDIA_PRESENT;
    // After Close, the old device ID is refused.
    EXPECT_EQ(mciSendCommand(id, MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM, &parms),
              unsigned(MCIERR_INVALID_DEVICE_ID));

    TMediaPlayer missing;
    missing.SetDeviceType(dtCDAudio);
    missing.SetFileName(QStringLiteral("/dev/tavelin-no-such-drive"));
    // A drive path that does not exist fails Open with an invalid device name, and no device ID is
    // assigned.
    EXPECT_THROW(missing.Open(), EMCIDeviceError);
    EXPECT_EQ(missing.Error(), MCIERR_INVALID_DEVICE_NAME);
    EXPECT_EQ(missing.DeviceID(), 0);
}

} // namespace
