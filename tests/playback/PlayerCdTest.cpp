// The player's CD paths on the three-tone disc image standing for the first drive, heard at a
// null sink of the test's own.

#include "base/TAVError.h"
#include "base/ZRTools.h"
#include "platform/cd/CdDrive.h"
#include "platform/cd/CdDrives.h"
#include "platform/media/TMSMediaPlayer.h"
#include "platform/media/TMediaPlayer.h"
#include "playback/Player.h"
#include "tests/support/CdImageFixture.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/SoundCheck.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tavtest::MessageBoxRecorder;
using tavtest::UserHostRecorder;
using tavtest::WaitFor;

namespace {

// 6400 * 3 - 2000 = 17200. The disc's three tracks last 2000, 2400 and 2000 ms.
constexpr int kImageCDID = 6400 * 3 - 2000; // disc length x tracks - length of track 1

// One OnStateChange report. The defaulted == lets tests compare whole reports and search for them.
struct StateEvent {
    TPlayState State;
    bool Ejected;
    bool operator==(const StateEvent&) const = default;
};

// The predicate never holds, so WaitFor simply runs events for the full ms.
void Pump(int ms) {
    WaitFor([] { return false; }, ms);
}

// Builds a CD-track item. Adopt hands the new object to the returned reference, so callers do not
// delete it.
TTAVObjectRef CDItem(int cdid, int track, const QString& discName = QStringLiteral("Tones")) {
    auto* item = new TTAVObject;
    item->Kind = mtCDTrack;
    item->CDID = cdid;
    item->Track = track;
    item->Name = QStringLiteral("Track %1").arg(track);
    item->DiscName = discName;
    item->TypeName = QStringLiteral("CD Track");
    return TTAVObjectRef::Adopt(item);
}

TEST(CDIdentityTest, WrapsInSigned32BitArithmetic) {
    struct Case {
        qint64 length;
        int tracks;
        qint64 first;
        int identity;
    };
    // Worked: 4000000 * 12 = 48000000, less 300000 gives 47700000; 6400 * 3 - 2000 = 17200, the
    // test disc's identity.
    for (const Case& c : {Case{4000000, 12, 300000, 47700000},
                          // 3,000,000,000 wraps to -1,294,967,296 before the subtraction
                          Case{1000000000, 3, 5000, -1294972296}, Case{6400, 3, 2000, 17200},
                          // the difference wraps too
                          Case{0, 1, 1, -1}})
        EXPECT_EQ(CDIdentity(c.length, c.tracks, c.first), c.identity) << c.length;
}

class PlayerCdTest : public ::testing::Test {
protected:
    // A fatal failure here skips the body. The image is set as the drive's disc before the player
    // is made, because the player looks for the drive when it is built, as the unopened-drive test
    // shows.
    void SetUp() override {
        ASSERT_TRUE(Sink.Ok()) << "no sound server: start it with scripts/pulse-env";
        SetCdImageFileName(Image->Cue);
        MakePlayer();
    }
    // The player goes first so it no longer holds the drive. Closing the door undoes tests that
    // opened it, and only then is the image name reset for the next test.
    void TearDown() override {
        Player.reset();
        CdDrive(Image->Cue).CloseDoor();
        ResetCdImageFileName();
    }
    void MakePlayer() {
        // No parent widget; the fixture owns the player through the unique_ptr.
        Player = std::make_unique<TPlayer>(nullptr);
        Player->CreateMCIFilePlayer();
        // Every state change is recorded in order, together with its ejected flag.
        Player->OnStateChange = [this](QObject*, TPlayState state, bool ejected) {
            Events.push_back({state, ejected});
        };
    }
    // Loads a CD item and starts it as the main window does.
    void Start(int track) {
        // The item reference is a temporary that ends with this statement, so the player must keep
        // its own reference to the item.
        Player->SetTAVObject(CDItem(kImageCDID, track).get());
        // An ASSERT in this void helper returns only from Start; the calling test keeps running
        // after a failure here.
        ASSERT_FALSE(Player->ErrorOccurred);
        Player->Play();
        ASSERT_EQ(Events.back(), (StateEvent{psPlaying, false}));
    }
    // True once the report has arrived at any point, not only when it is the latest one.
    bool WaitForEvent(const StateEvent& event, int timeoutMs) {
        return WaitFor(
            [&] { return std::find(Events.begin(), Events.end(), event) != Events.end(); },
            timeoutMs);
    }

    // The three-tone disc that plays the first drive; SetUp points the drive at its cue sheet.
    const tavtest::CdImage* Image = &tavtest::ThreeToneDisc();
    QTemporaryDir Dir;
    tavtest::ScopedNullSink Sink;
    std::unique_ptr<TPlayer> Player;
    std::vector<StateEvent> Events;
};

TEST_F(PlayerCdTest, QueriesAnswerFromTheDiscInTheDrive) {
    // A drive that opened has a nonzero device ID.
    EXPECT_NE(Player->GetCDDeviceID(), 0);
    EXPECT_TRUE(Player->IsCDPresent());
    EXPECT_EQ(Player->GetCurrentCDID(), kImageCDID);
    EXPECT_EQ(Player->GetTracks(), 3);
    // Track lengths are looked up by identity: the disc's own identity with track 2 gives 2400 ms,
    // any other identity gives -1, and a track the disc lacks throws ETAVError.
    EXPECT_EQ(Player->GetTrackLength(kImageCDID, 2), 2400);
    EXPECT_EQ(Player->GetTrackLength(kImageCDID + 1, 2), -1);
    EXPECT_THROW(Player->GetTrackLength(kImageCDID, 4), ETAVError);
    struct Case {
        int track;
        bool inRange;
    };
    // Only tracks 1 to 3 are in range; 0, negative numbers and numbers past the last track are
    // not.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{3, true}, Case{4, false},
                          Case{256, false}, Case{-2, false}})
        EXPECT_EQ(Player->IsTrackWithinRange(c.track), c.inRange) << c.track;

    Player->SetTAVObject(CDItem(kImageCDID, 3).get());
    EXPECT_EQ(Player->GetInterface(), piCDAudio);
    // Track 3 starts after 2000 + 2400 = 4400 ms and lasts 2000 ms.
    EXPECT_EQ(Player->GetPositionOfCurrentTrack(), 4400);
    EXPECT_EQ(Player->GetLengthOfCurrentTrack(), 2000);
    EXPECT_EQ(Player->GetDuration(), 2000);
    EXPECT_EQ(Player->GetPosition(), -4400); // the device waits at the disc's start
    // Loading an item does not start play.
    EXPECT_EQ(Player->GetPlayState(), psStopped);
}

TEST_F(PlayerCdTest, TrackTwoPlaysItsOwnToneAndItsEndIsReported) {
    // Records what reaches the test's null sink through its monitor source.
    tavtest::MonitorRecorder monitor;
    ASSERT_TRUE(monitor.Start(Sink.Monitor()));
    Start(2);
    EXPECT_EQ(Player->GetPlayState(), psPlaying);
    EXPECT_EQ(Player->GetCurrentTrack(), 2);
    ASSERT_TRUE(WaitForEvent({psStopped, false}, 8000));
    // At the stop report the position is the full length of track 2, 2400 ms.
    EXPECT_EQ(Player->GetPosition(), 2400);
    // Gives the last audio time to reach the monitor before recording stops.
    Pump(300);
    monitor.Stop();
    // Only the audible part is measured: about 2.4 s of an 880 Hz tone, so track 2 alone was
    // played.
    const std::vector<int16_t> heard =
        tavtest::AudiblePart(monitor.Samples(), tavtest::kMonitorRate);
    EXPECT_NEAR(heard.size() / double(tavtest::kMonitorRate), 2.4, 0.25);
    EXPECT_NEAR(tavtest::ToneFrequency(heard, tavtest::kMonitorRate), 880, 10);
}

// The device has no paused mode: a paused item reports psPaused while the device is stopped.
TEST_F(PlayerCdTest, PauseTogglesAndStoppingAPausedTrackReportsPlayingThenStopped) {
    Start(2);
    // Waits until play has passed 300 ms, so the pause position differs from the start.
    ASSERT_TRUE(WaitFor([&] { return Player->GetPosition() > 300; }, 5000));
    Player->Pause();
    EXPECT_EQ(Events.back(), (StateEvent{psPaused, false}));
    EXPECT_TRUE(Player->CDPaused());
    EXPECT_EQ(Player->GetPlayState(), psPaused);
    // The item is paused while the device is stopped: the player holds the pause itself, and
    // CDPaused reports it.
    EXPECT_EQ(Player->CDPlayerDevice()->Mode(), mpStopped);
    const qint64 paused = Player->GetPosition();
    Pump(300);
    // The position does not move while paused.
    EXPECT_EQ(Player->GetPosition(), paused);
    EXPECT_EQ(Player->GetPlayState(), psPaused) << "the notifications poll the paused state";

    // A second Pause resumes: the device plays again and the position moves on from the paused
    // point.
    Player->Pause();
    EXPECT_EQ(Events.back(), (StateEvent{psPlaying, false}));
    EXPECT_FALSE(Player->CDPaused());
    EXPECT_EQ(Player->CDPlayerDevice()->Mode(), mpPlaying);
    EXPECT_TRUE(WaitFor([&] { return Player->GetPosition() > paused; }, 5000));

    // Pause again, then Stop. The first report after Stop is psPlaying, and psStopped follows
    // through the event loop.
    Player->Pause();
    Events.clear();
    Player->Stop();
    ASSERT_FALSE(Events.empty());
    EXPECT_EQ(Events.front(), (StateEvent{psPlaying, false}));
    ASSERT_TRUE(WaitForEvent({psStopped, false}, 2000));
    EXPECT_EQ(Player->GetPlayState(), psStopped);
}

TEST_F(PlayerCdTest, SeekStaysInsideTheTrackAndPlaysToItsEnd) {
    Start(2);
    // 1800 ms lies inside track 2's 2400 ms; the position read right afterwards is between 1800
    // and 2000.
    Player->SetPosition(1800);
    const qint64 position = Player->GetPosition();
    EXPECT_GE(position, 1800);
    EXPECT_LT(position, 2000);
    EXPECT_EQ(Player->GetPlayState(), psPlaying);
    ASSERT_TRUE(WaitForEvent({psStopped, false}, 3000));
    // Play ends at the end of the track, 2400 ms, not at the end of the disc.
    EXPECT_EQ(Player->GetPosition(), 2400);
}

// A paused item that is sought plays on and says so.
TEST_F(PlayerCdTest, SeekingAPausedTrackPlaysIt) {
    Start(2);
    Player->Pause();
    // Seeking ends the pause and starts play from 1000 ms.
    Player->SetPosition(1000);
    EXPECT_FALSE(Player->CDPaused());
    EXPECT_EQ(Player->GetPlayState(), psPlaying);
}

// After a resume the device plays on past the track; the watch timer stops the item once the
// drive is at the next track.
TEST_F(PlayerCdTest, AfterAResumeTheWatchTimerStopsTheItemAtTheTrackBoundary) {
    Start(2);
    ASSERT_TRUE(WaitFor([&] { return Player->GetPosition() > 1000; }, 5000));
    // Two pauses make a pause and a resume, which leaves the device playing with no end set at the
    // track's boundary.
    Player->Pause();
    Player->Pause();
    ASSERT_EQ(Player->CDPlayerDevice()->Mode(), mpPlaying);
    Events.clear();
    ASSERT_TRUE(WaitForEvent({psStopped, false}, 5000));
    EXPECT_EQ(Player->CDPlayerDevice()->Mode(), mpStopped);
    // How far past the track's end the position is when the stop arrives.
    const qint64 past = Player->GetPosition() - Player->GetLengthOfCurrentTrack();
    EXPECT_GE(past, 0);
    EXPECT_LE(past, 800) << "at most one watch period (500 ms) and a notification late";
}

TEST_F(PlayerCdTest, EjectTogglesTheDoorAndEndsACDItem) {
    Start(1);
    // The first eject opens the door: the CD item stops with the ejected flag, and the CD queries
    // answer -1.
    Player->Eject();
    EXPECT_FALSE(Player->IsCDPresent());
    EXPECT_EQ(Events.back(), (StateEvent{psStopped, true}));
    EXPECT_EQ(Player->GetPlayState(), psStopped);
    EXPECT_EQ(Player->GetCurrentCDID(), -1);
    EXPECT_EQ(Player->GetTracks(), -1);
    EXPECT_EQ(Player->GetPositionOfCurrentTrack(), -1);
    // The second eject closes the door; the disc is found again, and the report also carries the
    // ejected flag.
    Player->Eject();
    EXPECT_TRUE(Player->IsCDPresent());
    EXPECT_EQ(Events.back(), (StateEvent{psStopped, true}));
}

TEST_F(PlayerCdTest, EjectWithAFileItemReportsNothing) {
    // A one-second WAV in the test's temporary directory.
    const QString wav = tavtest::MakeWav(Dir.filePath(QStringLiteral("tone.wav")), 1.0);
    ASSERT_FALSE(wav.isEmpty());
    auto* item = new TTAVObject;
    item->FileName = wav;
    Player->SetTAVObject(TTAVObjectRef::Adopt(item).get());
    ASSERT_FALSE(Player->ErrorOccurred);
    // Eject still opens the drive, but with a file item loaded no state change is reported.
    Player->Eject();
    EXPECT_FALSE(Player->IsCDPresent());
    EXPECT_TRUE(Events.empty());
}

TEST_F(PlayerCdTest, LoadingRefusesAnEmptyDriveAndAnotherDisc) {
    MessageBoxRecorder boxes;
    // 12345 is not the disc's identity, so the load is refused with a box that names the track and
    // the disc to insert.
    Player->SetTAVObject(CDItem(12345, 2, QStringLiteral("Other Disc")).get());
    EXPECT_TRUE(Player->ErrorOccurred);
    // The flag stays set until it is cleared, so it is reset before the next load.
    Player->ErrorOccurred = false;
    // With the door open the drive is empty, so the load is refused with a plain request for a
    // disc.
    CdDrive(Image->Cue).OpenDoor();
    Player->SetTAVObject(CDItem(kImageCDID, 2).get());
    EXPECT_TRUE(Player->ErrorOccurred);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Texts()[0], QStringLiteral("\"Track 2\" could not be found on this CD. "
                                               "\r\n\r\nPlease insert \"Other Disc\" instead."));
    EXPECT_EQ(boxes.Texts()[1], QStringLiteral("Please insert a CD first."));
    for (const auto& box : boxes.Boxes())
        EXPECT_EQ(box.Type, mtInformation);
    // Refused loads report no state change.
    EXPECT_TRUE(Events.empty());
}

// A play-list line may name a track the disc in the drive does not have: the item is refused as
// one of another disc is, with a plain word to the user.
TEST_F(PlayerCdTest, ATrackOutsideTheDiscIsRefusedWithAPlainWord) {
    // Track 0, the track one past the last, and 256.
    for (int track : {0, 4, 256}) {
        SCOPED_TRACE(track);
        MessageBoxRecorder boxes;
        // Each pass starts with the flag cleared.
        Player->ErrorOccurred = false;
        Player->SetTAVObject(CDItem(kImageCDID, track).get());
        EXPECT_TRUE(Player->ErrorOccurred);
        // A refusal leaves the events unlocked.
        EXPECT_FALSE(Player->EventsLocked);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Texts()[0],
                  QStringLiteral("\"Track %1\" could not be found on this CD.").arg(track));
        EXPECT_EQ(boxes.Boxes()[0].Type, mtInformation);
    }
    EXPECT_TRUE(Events.empty());
}

// A pause belongs to its item: the next item plays and says so.
TEST_F(PlayerCdTest, ANewItemAfterAPauseIsNotPaused) {
    Start(1);
    Player->Pause();
    Start(3);
    EXPECT_FALSE(Player->CDPaused());
    EXPECT_EQ(Player->GetPlayState(), psPlaying);
}

TEST_F(PlayerCdTest, ADriveThatCannotBeOpenedIsWarnedAboutOnce) {
    // The player is destroyed before the image name changes, so MakePlayer below opens the drive
    // again from a cue sheet that does not exist.
    Player.reset();
    SetCdImageFileName(Dir.filePath(QStringLiteral("missing.cue")));
    MessageBoxRecorder boxes;
    MakePlayer();
    // The single warning comes while the player is made, not on later calls.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Type, mtWarning);
    const TMediaPlayer& device = *Player->CDPlayerDevice();
    EXPECT_EQ(device.Error(), MCIERR_INVALID_DEVICE_NAME);
    // The text is wrapped at 85 columns and ends with the device's message and code 263.
    EXPECT_EQ(boxes.Texts()[0],
              WrapTextAt(QStringLiteral("Tavelin cannot initialize CD Audio support. Either your "
                                        "CD-ROM drive is not properly installed or too many "
                                        "applications currently use your CD driver.\r\n\r\nIf "
                                        "you contact our technical support department, please "
                                        "have the following information available:\r\n\r\n"
                                        "Error description: ") +
                             device.ErrorMessage() + QStringLiteral("\r\nError code: 263"),
                         85));
    // Device ID 0 and identity -1, as with no drive at all.
    EXPECT_EQ(Player->GetCDDeviceID(), 0);
    EXPECT_EQ(Player->GetCurrentCDID(), -1);
}

// The player's play-error and CD boxes go to the host it was given.
TEST_F(PlayerCdTest, APlayerTellsItsHostThatTheDiscIsMissing) {
    UserHostRecorder host;
    // With a host set, the box text goes to the host.
    Player->SetUserHost(&host);
    MessageBoxRecorder boxes;
    CdDrive(Image->Cue).OpenDoor();
    Player->SetTAVObject(CDItem(kImageCDID, 1).get());
    EXPECT_TRUE(Player->ErrorOccurred);
    // Nothing is shown as a message box.
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(host.Texts(), QStringList{QStringLiteral("Please insert a CD first.")});
    // The host is cleared before it and the recorder go out of scope.
    Player->SetUserHost(nullptr);
}

// Without any drive or image the player plays files, and the CD queries answer for an empty
// drive.
TEST_F(PlayerCdTest, WithoutADriveFilesPlayAndCDQueriesAnswerEmpty) {
    Player.reset();
    // An empty image name leaves no image drive. A real drive would change the answers, so the
    // test is skipped when one exists.
    SetCdImageFileName(QString());
    if (HasCDROMDrive()) GTEST_SKIP() << "this machine has a CD drive";
    MessageBoxRecorder boxes;
    // Unlike a missing image, having no drive at all gives no warning.
    MakePlayer();
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Player->GetCDDeviceID(), 0);
    EXPECT_FALSE(Player->IsCDPresent());
    EXPECT_EQ(Player->GetCurrentCDID(), -1);
    EXPECT_EQ(Player->GetTracks(), -1);
    EXPECT_EQ(Player->GetCurrentTrack(), -1);
    EXPECT_FALSE(Player->IsTrackWithinRange(1));
    // 12345 does not match the empty drive's identity and gives -1; -1 does match it, so the track
    // is looked up and ETAVError results.
    EXPECT_EQ(Player->GetTrackLength(12345, 1), -1);
    EXPECT_THROW(Player->GetTrackLength(-1, 1), ETAVError); // -1 matches the empty drive
    // Eject with no drive and no item does not throw.
    Player->Eject();

    Player->SetTAVObject(CDItem(kImageCDID, 1).get());
    EXPECT_TRUE(Player->ErrorOccurred);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Please insert a CD first.")});
    EXPECT_EQ(Player->GetPositionOfCurrentTrack(), -1);
    Player->ErrorOccurred = false;

    // Files still play: a half-second WAV loads, plays and reports its end.
    const QString wav = tavtest::MakeWav(Dir.filePath(QStringLiteral("file.wav")), 0.5);
    auto* item = new TTAVObject;
    item->FileName = wav;
    Player->SetTAVObject(TTAVObjectRef::Adopt(item).get());
    ASSERT_FALSE(Player->ErrorOccurred);
    Player->Play();
    EXPECT_EQ(Events.back(), (StateEvent{psPlaying, false}));
    EXPECT_TRUE(WaitForEvent({psStopped, false}, 5000));
}

// The identity of a disc does not depend on how its image is laid out: the same disc as a cue
// sheet with one file per track, gaps prepended or appended, or one file with PREGAP, or as a toc
// file; discs with data tracks first and last.
TEST_F(PlayerCdTest, EveryImageLayoutGivesItsDiscsIdentity) {
    // Each layout is built in its own temporary directory, and the player is made again on its
    // sheet.
    for (const tavtest::LayoutCase& layout : tavtest::LayoutCases()) {
        SCOPED_TRACE(layout.Name);
        QTemporaryDir dir;
        const tavtest::DiscImage image =
            tavtest::MakeDiscImage(dir.path(), layout.Disc(), layout.Layout);
        Player.reset();
        SetCdImageFileName(image.Sheet);
        MakePlayer();
        // Disc length x tracks - length of track 1, in milliseconds.
        const int identity = layout.Disc == tavtest::DataFirstDisc  ? 11200 * 3 - 8000
                             : layout.Disc == tavtest::DataLastDisc ? 9200 * 3 - 1600
                                                                    : 8800 * 3 - 3600;
        // Worked: 11200 * 3 - 8000 = 25600 for the data-first disc, 9200 * 3 - 1600 = 26000 for
        // the data-last one, and 8800 * 3 - 3600 = 22800 for the rest.
        EXPECT_EQ(Player->GetCurrentCDID(), identity);
        EXPECT_EQ(Player->GetTracks(), 3);
        const CdToc toc = image.Toc();
        // Each track's length must equal the length given by the image's own table of contents.
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(Player->GetTrackLength(identity, n), toc.TrackLengthMs(n)) << n;
    }
}

// A disc image cut short while its track plays stops the item, and the CD device holds the read
// error as it does any failure of a play.
TEST_F(PlayerCdTest, AnImageCutShortWhileItsTrackPlaysStopsTheItemWithTheDevicesError) {
    // A fresh copy in the test's directory, so cutting its bin file leaves the shared three-tone
    // disc as it was.
    const tavtest::CdImage image = tavtest::MakeCdImage(Dir.path(), tavtest::ThreeToneTracks());
    Player.reset();
    SetCdImageFileName(image.Cue);
    MakePlayer();
    Start(1);
    // The cut comes after play has passed 300 ms, so the read fails in the middle of the track.
    ASSERT_TRUE(WaitFor([&] { return Player->GetPosition() > 300; }, 5000));
    // 100 raw sectors of 2352 bytes: at 75 sectors a second that is about 1333 ms of audio, short
    // of track 1's 2000 ms.
    ASSERT_TRUE(QFile::resize(image.Bin, 100 * 2352));
    ASSERT_TRUE(WaitForEvent({psStopped, false}, 8000));
    const TMediaPlayer& device = *Player->CDPlayerDevice();
    // nvFailure and MCIERR_HARDWARE: the read failure is held on the device as a failed play.
    EXPECT_EQ(device.NotifyValue(), nvFailure);
    EXPECT_EQ(device.Error(), MCIERR_HARDWARE);
    EXPECT_TRUE(device.ErrorMessage().contains(QLatin1String("\"disc.bin\" ends early")))
        << device.ErrorMessage().toStdString();
    EXPECT_EQ(Player->GetPlayState(), psStopped);
    EXPECT_LT(Player->GetPosition(), 2000) << "stopped before the track's end";
}

} // namespace
