// The player over its file back ends (the MCI file device and the media player control) against
// real media and the test sound server, and its CD paths with no drive.

#include "base/TAVError.h"
#include "base/ZRTools.h"
#include "platform/media/TMSMediaPlayer.h"
#include "platform/media/TMediaPlayer.h"
#include "playback/Player.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tavtest;

namespace {

// A file item named after the last part of its path. Adopt hands ownership to the returned
// reference.
TTAVObjectRef FileItem(const QString& fileName) {
    auto* item = new TTAVObject;
    item->Kind = mtFile;
    item->FileName = fileName;
    item->Name = QFileInfo(fileName).fileName();
    return TTAVObjectRef::Adopt(item);
}

// CD items here always carry the name "Track 3", whatever their track.
TTAVObjectRef CDItem(int cdid, int track) {
    auto* item = new TTAVObject;
    item->Kind = mtCDTrack;
    item->CDID = cdid;
    item->Track = track;
    item->Name = QStringLiteral("Track 3");
    item->DiscName = QStringLiteral("Some Disc");
    return TTAVObjectRef::Adopt(item);
}

struct StateEvent {
    TPlayState State;
    bool Ejected;
};

// Setup shared by the back-end tests and the single-player tests.
class PlayerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // With no image variable and no real drive there is no CD drive at all, and several tests
        // rely on that.
        qunsetenv("TAVELIN_CD_IMAGE");
        // GTEST_SKIP in SetUp returns only from this SetUp; derived fixtures check IsSkipped
        // before going on.
        if (HasCDROMDrive()) GTEST_SKIP() << "this machine has a CD drive; these tests expect none";
        ASSERT_TRUE(FDir.isValid());
    }

    // Makes the player with the control (DirectShow) or the MCI file device.
    void MakePlayer(bool directShow) {
        // FHost is the parent widget for the player and the control. FControl is declared before
        // FPlayer, so the player is destroyed first.
        FPlayer = std::make_unique<TPlayer>(&FHost);
        if (directShow) {
            FControl = std::make_unique<TMSMediaPlayer>(&FHost);
            // The control is handed to the player, but the fixture keeps ownership through
            // FControl.
            FPlayer->SetMSMediaPlayer(FControl.get());
        } else {
            FPlayer->CreateMCIFilePlayer();
        }
        FPlayer->OnStateChange = [this](QObject*, TPlayState state, bool ejected) {
            FEvents.push_back({state, ejected});
        };
        // Records ErrorDialogShowing at each change, so a box that was shown and then closed gives
        // {true, false}.
        FPlayer->OnErrorDisplayChange = [this](QObject*) {
            FDisplayChanges.push_back(FPlayer->ErrorDialogShowing);
        };
        FPlayer->OnRateChange = [this](QObject*) { ++FRateChanges; };
    }

    void Load(const TTAVObjectRef& item) { FPlayer->SetTAVObject(item.get()); }

    // Looks only at the latest report, unlike the CD tests' helper.
    bool WaitForEvent(TPlayState state, int timeoutMs = 5000) {
        return WaitFor([&] { return !FEvents.empty() && FEvents.back().State == state; },
                       timeoutMs);
    }

    // Writes a WAV of the given length into the test's temporary directory.
    QString Wav(double seconds, const QString& name = QStringLiteral("tone.wav")) {
        return MakeWav(FDir.filePath(name), seconds);
    }

    QTemporaryDir FDir;
    QWidget FHost;
    std::unique_ptr<TMSMediaPlayer> FControl;
    std::unique_ptr<TPlayer> FPlayer;
    std::vector<StateEvent> FEvents;
    std::vector<bool> FDisplayChanges;
    int FRateChanges = 0;
};

// Parameter false runs with the MCI file device, true with the media player control.
class PlayerBackEndTest : public PlayerFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // Stops here if the base SetUp skipped the test.
        if (IsSkipped()) return;
        TAVTEST_NEED_NULL_SINK();
        MakePlayer(GetParam());
    }
    // The interface the player should report for this parameter.
    TPlayerInterface Expected() const { return GetParam() ? piDirectShow : piMCIFile; }
};

TEST_P(PlayerBackEndTest, AFilePlaysToItsEndAndTheEndIsReported) {
    const TTAVObjectRef item = FileItem(Wav(1.0));
    Load(item);
    EXPECT_FALSE(FPlayer->ErrorOccurred);
    EXPECT_EQ(FPlayer->GetInterface(), Expected());
    EXPECT_TRUE(FEvents.empty()) << "loading reports nothing";
    // A 1.0 s WAV reports a duration of 1000 ms.
    EXPECT_EQ(FPlayer->GetDuration(), 1000);
    FPlayer->Play();
    ASSERT_TRUE(WaitForEvent(psPlaying));
    // The position passing 100 ms shows that play really started.
    EXPECT_TRUE(WaitFor([&] { return FPlayer->GetPosition() > 100; }, 3000));
    ASSERT_TRUE(WaitForEvent(psStopped, 5000));
    EXPECT_FALSE(FEvents.back().Ejected);
    EXPECT_EQ(FPlayer->GetPlayState(), psStopped);
}

TEST_P(PlayerBackEndTest, PausingTwiceResumes) {
    const TTAVObjectRef item = FileItem(Wav(5.0));
    Load(item);
    FPlayer->Play();
    ASSERT_TRUE(WaitFor([&] { return FPlayer->GetPosition() > 200; }, 3000));
    FEvents.clear();
    FPlayer->Pause();
    // The pause report arrives during Pause, before the back end's own state catches up; the wait
    // below covers that delay.
    ASSERT_FALSE(FEvents.empty());
    EXPECT_EQ(FEvents.back().State, psPaused);
    ASSERT_TRUE(WaitFor([&] { return FPlayer->GetPlayState() == psPaused; }, 3000));
    const qint64 pausedAt = FPlayer->GetPosition();
    // After 300 ms the position has not moved.
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(FPlayer->GetPosition(), pausedAt);
    FPlayer->Pause();
    EXPECT_EQ(FEvents.back().State, psPlaying);
    ASSERT_TRUE(WaitFor([&] { return FPlayer->GetPosition() > pausedAt + 100; }, 3000));
    EXPECT_EQ(FPlayer->GetPlayState(), psPlaying);
    // After Stop the player always reports the stopped state.
    FPlayer->Stop();
    EXPECT_EQ(FPlayer->GetPlayState(), psStopped);
    EXPECT_EQ(FEvents.back().State, psStopped);
    // Waits 300 ms so that any late report from the back end can arrive; the latest one must still
    // be stopped.
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(FEvents.back().State, psStopped);
}

TEST_P(PlayerBackEndTest, LoadingAnItemWhileOnePlaysStopsItWithoutAStateEvent) {
    const TTAVObjectRef first = FileItem(Wav(5.0, "first.wav"));
    const TTAVObjectRef second = FileItem(Wav(3.0, "second.wav"));
    Load(first);
    FPlayer->Play();
    ASSERT_TRUE(WaitFor([&] { return FPlayer->GetPosition() > 200; }, 3000));
    FEvents.clear();
    // Loading the second item while the first plays stops the first without sending any report.
    Load(second);
    EXPECT_TRUE(FEvents.empty());
    EXPECT_NE(FPlayer->GetPlayState(), psPlaying);
    // The test's reference is the only one left on the first item; the second item has the test's
    // reference and the player's.
    EXPECT_EQ(first->RefCount, 1) << "the player let go of the first item";
    EXPECT_EQ(second->RefCount, 2);
    FPlayer->Play();
    // Whatever arrives now reports the second item's state.
    ASSERT_TRUE(WaitFor([&] { return FPlayer->GetPosition() > 200; }, 3000));
    // An extra 200 ms lets any report still on its way arrive before the reports are checked.
    WaitFor([] { return false; }, 200);
    ASSERT_FALSE(FEvents.empty());
    for (const StateEvent& e : FEvents)
        EXPECT_EQ(e.State, psPlaying);
    FPlayer->Stop();
}

TEST_P(PlayerBackEndTest, AnUnplayableFileSetsTheFlagAndShowsThePlayErrorBox) {
    const QString bad = FDir.filePath("bad.wav");
    // 5000 bytes of 'x' under a .wav name, which neither back end can play.
    ASSERT_TRUE(WriteFile(bad, QByteArray(5000, 'x')));
    const TTAVObjectRef item = FileItem(bad);
    MessageBoxRecorder boxes;
    Load(item);
    EXPECT_TRUE(FPlayer->ErrorOccurred);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Type, mtWarning);
    const QString text = boxes.Boxes()[0].Text;
    EXPECT_TRUE(text.startsWith("Tavelin was unable to play the requested item."));
    // The box text is wrapped with CRLF breaks that can split the path; joining the lines lets the
    // file name match.
    const QString unwrapped = QString(text).replace("\r\n", " ");
    EXPECT_TRUE(unwrapped.contains("File name: " + bad)) << text.toStdString();
    EXPECT_TRUE(
        text.endsWith("Interface: " + QString(GetParam() ? "media player control (GStreamer)"
                                                         : "command device (GStreamer)")))
        << text.toStdString();
    // Each back end has its own code for this failure: 20 from the control and 296 from the MCI
    // device.
    const QString code = GetParam() ? "Error code: 20" : "Error code: 296";
    EXPECT_TRUE(text.contains(code)) << text.toStdString();
    // The box was shown once and then closed.
    EXPECT_EQ(FDisplayChanges, (std::vector<bool>{true, false}));
}

// Names the two instances MCI and DirectShow.
INSTANTIATE_TEST_SUITE_P(BackEnds, PlayerBackEndTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "DirectShow" : "MCI"; });

class PlayerTest : public PlayerFixture {};

TEST_F(PlayerTest, ASeekOnAPausedMCIFileStartsIt) {
    TAVTEST_NEED_NULL_SINK();
    MakePlayer(false);
    const TTAVObjectRef item = FileItem(Wav(4.0));
    Load(item);
    FPlayer->Play();
    ASSERT_TRUE(WaitFor([&] { return FPlayer->GetPosition() > 100; }, 3000));
    FPlayer->Pause();
    FEvents.clear();
    // Seeking a paused MCI file starts it playing at 2000 ms.
    FPlayer->SetPosition(2000);
    EXPECT_EQ(FPlayer->GetPlayState(), psPlaying);
    EXPECT_TRUE(WaitFor([&] { return FPlayer->GetPosition() > 2100; }, 3000));
    // Rewind plays from the start.
    FPlayer->Rewind();
    // A position between 0 and 1000 shows that play restarted near the beginning.
    EXPECT_TRUE(
        WaitFor([&] { return FPlayer->GetPosition() > 0 && FPlayer->GetPosition() < 1000; }, 3000));
    FPlayer->Stop();
    EXPECT_EQ(FPlayer->GetPlayState(), psStopped);
    EXPECT_EQ(FEvents.back().State, psStopped);
}

TEST_F(PlayerTest, ControlDurationReadsZeroUntilValidAndRateRoundTrips) {
    TAVTEST_NEED_NULL_SINK();
    MakePlayer(true);
    const TTAVObjectRef item = FileItem(Wav(1.5));
    Load(item);
    // A 1.5 s file reads as 1500 ms.
    EXPECT_EQ(FPlayer->GetDuration(), 1500);
    // After CloseMedia the control's duration is invalid, and GetDuration gives 0.
    FPlayer->CloseMedia();
    EXPECT_FALSE(FControl->IsDurationValid());
    EXPECT_EQ(FPlayer->GetDuration(), 0);
    // One SetRate gives one rate report and reads back as 1.5.
    FPlayer->SetRate(1.5);
    EXPECT_DOUBLE_EQ(FPlayer->GetRate(), 1.5);
    EXPECT_EQ(FRateChanges, 1);
    // A WAV needs no video window; an AVI file does.
    EXPECT_FALSE(FPlayer->IsMediaUsingWindow());
    const TTAVObjectRef video = FileItem(MakeMediaFile(FDir.path(), "avi"));
    Load(video);
    EXPECT_TRUE(FPlayer->IsMediaUsingWindow());
}

// The video window owns the control and may destroy the player first: the control then still
// plays, stops and closes without reaching into the destroyed player.
TEST_F(PlayerTest, TheControlOutlivesThePlayer) {
    TAVTEST_NEED_NULL_SINK();
    MakePlayer(true);
    const TTAVObjectRef item = FileItem(Wav(3.0));
    Load(item);
    FPlayer->Play();
    ASSERT_TRUE(WaitFor([&] { return FControl->PlayState() == mpsPlaying; }, 5000));
    // Destroying the player leaves the control's three callbacks empty, so later control events
    // have no player to reach.
    FPlayer.reset();
    EXPECT_FALSE(FControl->OnPlayStateChange);
    EXPECT_FALSE(FControl->OnError);
    EXPECT_FALSE(FControl->OnWarning);
    // Pause and Play on the control alone must not touch the destroyed player.
    FControl->Pause();
    FControl->Play();
    FControl->SetFileName(QString()); // reports the stopped state at once
    EXPECT_EQ(FControl->PlayState(), mpsStopped);
    FControl->SetFileName(FDir.filePath("missing.wav")); // reports an error at once
    EXPECT_TRUE(FControl->HasError());
    WaitFor([] { return false; }, 200); // reports already on their way arrive
    EXPECT_EQ(FEvents.size(), 1u) << "only the playing state, reported while the player lived";
}

TEST_F(PlayerTest, SecondsBecomeMillisecondsRoundingHalfToEven) {
    // Half-way cases go to the even neighbour: 62.5 ms gives 62 and 187.5 ms gives 188. Otherwise
    // the nearest wins: 2000.6 ms gives 2001 and 0.4 ms gives 0.
    const std::pair<double, qint64> cases[] = {{0.0625, 62}, {0.1875, 188},  {1.5, 1500},
                                               {0.0004, 0},  {2.0006, 2001}, {0, 0}};
    for (const auto& [seconds, ms] : cases)
        EXPECT_EQ(SecondsToMs(seconds), ms) << seconds;
}

TEST_F(PlayerTest, WarningsShowCodeNoneAndShowErrorsOffShowsNoBox) {
    MakePlayer(true);
    const TTAVObjectRef item = FileItem(FDir.filePath("gone.wav"));
    {
        // This recorder takes the box from the failed load, so the next block sees only the
        // warning's box.
        MessageBoxRecorder loadBox;
        FPlayer->SetTAVObject(item.get()); // a missing file: the control's error event
    }
    {
        MessageBoxRecorder boxes;
        // The warning callback is called directly with code 0, which the box shows as "None".
        FControl->OnWarning(FControl.get(), 0, 0, QStringLiteral("Something odd"));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        // Wrapped at 85 columns, like every play-error box.
        const QString expected = WrapTextAt(
            "Tavelin was unable to play the requested item. If you were trying to play a file, it "
            "may have been deleted or you may lack a driver appropriate for the type of item you "
            "tried to play.\r\n\r\nIf you contact our technical support department, please have "
            "the following information available:\r\n\r\nError description: Something odd\r\n"
            "File name: " +
                item->FileName +
                "\r\nError code: None\r\nInterface: media player control (GStreamer)",
            85);
        EXPECT_EQ(boxes.Boxes()[0].Text, expected);
    }
    // The flag and the recorded display changes are reset before the silent case.
    FPlayer->ErrorOccurred = false;
    FDisplayChanges.clear();
    // With ShowErrors off, an error still sets the flag and still produces the display-change
    // reports, but no box appears.
    FPlayer->ShowErrors = false;
    MessageBoxRecorder none;
    // Setting a missing file on the control directly raises its error event at once.
    FControl->SetFileName(FDir.filePath("still-gone.wav"));
    EXPECT_TRUE(FPlayer->ErrorOccurred);
    EXPECT_TRUE(none.Boxes().empty());
    EXPECT_EQ(FDisplayChanges, (std::vector<bool>{true, false}));
}

TEST_F(PlayerTest, MissingFileOnTheControlShowsTheBox) {
    MakePlayer(true);
    const TTAVObjectRef item = FileItem(FDir.filePath("gone.wav"));
    MessageBoxRecorder boxes;
    Load(item);
    EXPECT_TRUE(FPlayer->ErrorOccurred);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // The control reports a missing file with code 1003.
    EXPECT_TRUE(boxes.Boxes()[0].Text.contains("Error code: 1003"));
}

TEST_F(PlayerTest, ReleaseAndResumeAroundARenameOfThePlayingFile) {
    TAVTEST_NEED_NULL_SINK();
    MakePlayer(true);
    const QString path = Wav(6.0);
    const TTAVObjectRef item = FileItem(path);
    Load(item);
    FPlayer->Play();
    // The wait goes past 800 ms so that the saved position is above 0.7 s.
    ASSERT_TRUE(WaitFor([&] { return FPlayer->GetPosition() > 800; }, 4000));
    FEvents.clear();
    // The control is emptied and Busy is set until the resume; no state report is sent.
    FPlayer->StopPlaybackAndReleaseFileHandle(false, true);
    EXPECT_TRUE(FPlayer->Busy);
    EXPECT_TRUE(FEvents.empty());
    EXPECT_EQ(FPlayer->SavedFileName, path);
    // SavedPosition is in seconds: it is compared with 0.7 here and multiplied by 1000 below.
    EXPECT_GT(FPlayer->SavedPosition, 0.7);
    EXPECT_TRUE(FControl->FileName().isEmpty());
    const QString renamed = FDir.filePath("renamed.wav");
    ASSERT_TRUE(QFile::rename(path, renamed));
    // The item's name is changed to follow the renamed file.
    item->FileName = renamed;
    // The resume reopens the renamed file, clears Busy and plays from the saved position.
    FPlayer->ResumePlaybackAndLockFile(renamed);
    EXPECT_FALSE(FPlayer->Busy);
    EXPECT_EQ(FControl->FileName(), renamed);
    ASSERT_TRUE(WaitForEvent(psPlaying));
    // Play resumes no more than 50 ms before the saved point.
    EXPECT_GE(FPlayer->GetPosition(), qint64(FPlayer->SavedPosition * 1000) - 50);

    // A paused file is reopened but not played.
    FPlayer->Pause();
    ASSERT_TRUE(WaitFor([&] { return FControl->PlayState() == mpsPaused; }, 3000));
    FPlayer->StopPlaybackAndReleaseFileHandle(false, true);
    // A paused file saves no position.
    EXPECT_EQ(FPlayer->SavedPosition, 0);
    // With an empty name, the file that was last open is reopened.
    FPlayer->ResumePlaybackAndLockFile(QString());
    EXPECT_EQ(FControl->FileName(), renamed);
    WaitFor([] { return false; }, 300);
    // The file is reopened but left stopped.
    EXPECT_EQ(FControl->PlayState(), mpsStopped);

    // A resume that fails its checks still clears Busy.
    const TTAVObjectRef cd = CDItem(1, 1);
    MessageBoxRecorder boxes;
    // A CD item with no drive: the load is refused, and the recorder takes its box.
    Load(cd);
    FPlayer->Busy = true;
    // The resume's checks throw for the CD item, yet Busy is still cleared.
    EXPECT_THROW(FPlayer->ResumePlaybackAndLockFile(QString()), ETAVError);
    EXPECT_FALSE(FPlayer->Busy);
}

TEST_F(PlayerTest, MissingObjectsAreInternalErrorsOrQuietAnswers) {
    MakePlayer(false);
    // Before any item there is no interface, and the play state is psOther.
    EXPECT_EQ(FPlayer->GetInterface(), piNone);
    EXPECT_EQ(FPlayer->GetPlayState(), psOther);
    try {
        FPlayer->Play();
        ADD_FAILURE() << "Play without an item must raise";
    } catch (const ETAVError& e) {
        EXPECT_TRUE(e.Message().endsWith(
            "TPlayer.Play => TPlayer.CheckPointers: One or more nil pointers detected"));
    }
    // Unary + turns each capture-free lambda into a plain function pointer, so the list has a
    // single element type.
    for (auto call :
         {+[](TPlayer& p) { p.GetDuration(); }, +[](TPlayer& p) { p.GetPosition(); },
          +[](TPlayer& p) { p.Stop(); }, +[](TPlayer& p) { p.Rewind(); },
          +[](TPlayer& p) { p.SetPosition(0); }, +[](TPlayer& p) { p.IsMediaUsingWindow(); }})
        EXPECT_THROW(call(*FPlayer), ETAVError);
    // The MCI command device's name is given even with no item loaded.
    EXPECT_EQ(FPlayer->GetInterfaceName(true), "command device (GStreamer)");
    // A player with neither file back end.
    TPlayer bare(&FHost);
    const TTAVObjectRef item = FileItem(FDir.filePath("x.wav"));
    // With no file back end, loading a file throws, yet the interface still reads as the MCI file
    // device.
    EXPECT_THROW(bare.SetTAVObject(item.get()), ETAVError);
    EXPECT_EQ(bare.GetInterface(), piMCIFile);
    // CloseMedia does not throw on the bare player, and the play state stays psOther.
    bare.CloseMedia();
    EXPECT_EQ(bare.GetPlayState(), psOther);
    EXPECT_THROW(bare.Play(), ETAVError);
    EXPECT_THROW(bare.GetRate(), ETAVError);
}

TEST_F(PlayerTest, WithoutADriveEveryCDQueryAnswersAsForAnEmptyDrive) {
    MakePlayer(false);
    EXPECT_FALSE(FPlayer->IsCDPresent());
    EXPECT_EQ(FPlayer->GetCurrentCDID(), -1);
    EXPECT_EQ(FPlayer->GetTracks(), -1);
    EXPECT_EQ(FPlayer->GetCurrentTrack(), -1);
    EXPECT_EQ(FPlayer->GetCDDeviceID(), 0);
    EXPECT_EQ(FPlayer->GetTrackLength(12345, 1), -1);
    EXPECT_THROW(FPlayer->GetTrackLength(-1, 1), ETAVError);
    // With no disc, no track number is in range.
    for (int track : {0, 1, 3, 256})
        EXPECT_FALSE(FPlayer->IsTrackWithinRange(track)) << track;

    // Any identity would do here; with no drive the item is refused with the plain request for a
    // disc.
    const TTAVObjectRef cd = CDItem(47700000, 3);
    {
        MessageBoxRecorder boxes;
        FPlayer->SetTAVObject(cd.get());
        EXPECT_TRUE(FPlayer->ErrorOccurred);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].Text, "Please insert a CD first.");
        EXPECT_EQ(boxes.Boxes()[0].Type, mtInformation);
    }
    // After the refusal the interface reads as CD audio, and the track position and length read
    // -1.
    EXPECT_EQ(FPlayer->GetInterface(), piCDAudio);
    EXPECT_EQ(FPlayer->GetInterfaceName(false), "command device (GStreamer)");
    EXPECT_EQ(FPlayer->GetPositionOfCurrentTrack(), -1);
    EXPECT_EQ(FPlayer->GetLengthOfCurrentTrack(), -1);
    {
        MessageBoxRecorder boxes;
        // A CD item has no file name, so the box says that it is not available.
        FPlayer->DisplayErrorMessage("x", 5);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_TRUE(boxes.Boxes()[0].Text.contains("File name: Not available"));
    }
    // Eject: with a CD item it reports a stop by ejection; with a file item nothing.
    FEvents.clear();
    // Eject with the CD item reports a stop with the ejected flag, even though there is no drive.
    FPlayer->Eject();
    ASSERT_EQ(FEvents.size(), 1u);
    EXPECT_EQ(FEvents[0].State, psStopped);
    EXPECT_TRUE(FEvents[0].Ejected);
    const TTAVObjectRef file = FileItem(Wav(0.5));
    FPlayer->SetTAVObject(file.get());
    FEvents.clear();
    FPlayer->Eject();
    // The same Eject with a file item loaded reports nothing.
    EXPECT_TRUE(FEvents.empty());
}

} // namespace
