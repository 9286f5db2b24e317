#include "platform/CdAudioEngine.h"
#include "tests/support/CdImageFixture.h"
#include "tests/support/GstObjects.h"
#include "tests/support/SoundCheck.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using tavtest::WaitFor;

namespace {

const bool kTracked = tavtest::TrackGstObjects();

// Plays the three-tone disc image to the test sound server and listens at a null sink of the
// test's own.
class CdAudioEngineCdTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Sink.Ok()) << "no sound server: start it with scripts/pulse-env";
        Engine = std::make_unique<CdAudioEngine>(Image->Cue);
        Engine->SetOnFinished([this](CdAudioEngine::TError error, const QString& text) {
            Finished.push_back(error);
            FinishText = text;
        });
    }
    void TearDown() override { Engine->CloseDoor(); }

    const tavtest::CdImage* Image = &tavtest::ThreeToneDisc();
    tavtest::ScopedNullSink Sink;
    std::unique_ptr<CdAudioEngine> Engine;
    std::vector<CdAudioEngine::TError> Finished;
    QString FinishText;
};

TEST_F(CdAudioEngineCdTest, PlaysTrackTwoToItsEndAndTheSinkHearsItsTone) {
    tavtest::MonitorRecorder monitor;
    ASSERT_TRUE(monitor.Start(Sink.Monitor()));
    QString text;
    ASSERT_EQ(Engine->Play(2000, 4400, &text), CdAudioEngine::TError::None) << text.toStdString();
    EXPECT_TRUE(Engine->IsPlaying());
    int highest = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            if (Engine->IsPlaying()) {
                EXPECT_EQ(Engine->CurrentTrack(), 2);
                const int position = Engine->Position();
                EXPECT_GE(position, highest); // never runs backwards
                EXPECT_LE(position, 4400);
                highest = position;
            }
            return !Finished.empty();
        },
        8000));
    EXPECT_EQ(Finished, std::vector{CdAudioEngine::TError::None}) << FinishText.toStdString();
    EXPECT_FALSE(Engine->IsPlaying());
    EXPECT_EQ(Engine->Position(), 4400);
    WaitFor([] { return false; }, 300); // the monitor's own latency
    monitor.Stop();
    const std::vector<int16_t> heard =
        tavtest::AudiblePart(monitor.Samples(), tavtest::kMonitorRate);
    EXPECT_NEAR(heard.size() / double(tavtest::kMonitorRate), 2.4, 0.25);
    EXPECT_NEAR(tavtest::ToneFrequency(heard, tavtest::kMonitorRate), 880, 10);
}

TEST_F(CdAudioEngineCdTest, StopKeepsThePositionAndPlayingOnRunsIntoTheNextTrack) {
    ASSERT_EQ(Engine->Play(2000, 4400), CdAudioEngine::TError::None);
    ASSERT_TRUE(WaitFor([&] { return Engine->Position() > 2300; }, 5000));
    Engine->Stop();
    const int stoppedAt = Engine->Position();
    EXPECT_GT(stoppedAt, 2000);
    EXPECT_LT(stoppedAt, 3500);
    EXPECT_FALSE(Engine->IsPlaying());
    EXPECT_EQ(Engine->CurrentTrack(), 2);
    WaitFor([] { return false; }, 300);
    EXPECT_TRUE(Finished.empty()) << "a stop reports no completion";

    // Resuming plays from where it stopped on to the end of the disc, across the track boundary.
    tavtest::MonitorRecorder monitor;
    ASSERT_TRUE(monitor.Start(Sink.Monitor()));
    ASSERT_EQ(Engine->Play(stoppedAt, -1), CdAudioEngine::TError::None);
    EXPECT_GE(Engine->Position(), stoppedAt);
    ASSERT_TRUE(WaitFor([&] { return Engine->CurrentTrack() == 3; }, 5000));
    WaitFor([] { return false; }, 500);
    Engine->Stop();
    EXPECT_GT(Engine->Position(), 4400);
    EXPECT_TRUE(Finished.empty());
    WaitFor([] { return false; }, 300);
    monitor.Stop();
    const std::vector<int16_t> heard =
        tavtest::AudiblePart(monitor.Samples(), tavtest::kMonitorRate);
    ASSERT_GT(heard.size(), 44100u);
    // The end of what was heard is track 3's tone.
    const std::vector<int16_t> tail(heard.end() - 8820, heard.end());
    EXPECT_NEAR(tavtest::ToneFrequency(tail, tavtest::kMonitorRate), 1760, 20);
}

TEST_F(CdAudioEngineCdTest, RefusedPlaysKeepThePositionAndEmptyPlaysCompleteAtOnce) {
    Engine->Seek(3000);
    EXPECT_EQ(Engine->Position(), 3000);
    QString text;
    EXPECT_EQ(Engine->Play(7000, -1, &text), CdAudioEngine::TError::OutOfRange);
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(Engine->Position(), 3000);
    EXPECT_FALSE(Engine->IsPlaying());

    EXPECT_EQ(Engine->Play(4400, 4400), CdAudioEngine::TError::None);
    ASSERT_TRUE(WaitFor([&] { return !Finished.empty(); }, 2000));
    EXPECT_EQ(Engine->Position(), 4400);

    ASSERT_TRUE(Engine->OpenDoor());
    EXPECT_FALSE(Engine->Drive().MediaPresent());
    EXPECT_EQ(Engine->CurrentTrack(), -1);
    EXPECT_EQ(Engine->Play(0, -1, &text), CdAudioEngine::TError::NoMedium);
    ASSERT_TRUE(Engine->CloseDoor());
    EXPECT_EQ(Engine->CurrentTrack(), 1);
}

// The door opening while the disc plays stops the sound without a completion.
TEST_F(CdAudioEngineCdTest, OpeningTheDoorStopsAPlay) {
    ASSERT_EQ(Engine->Play(0, -1), CdAudioEngine::TError::None);
    WaitFor([] { return false; }, 300);
    ASSERT_TRUE(Engine->OpenDoor());
    EXPECT_FALSE(Engine->IsPlaying());
    WaitFor([] { return false; }, 300);
    EXPECT_TRUE(Finished.empty());
}

// Every play builds a sound pipeline of its own, which goes with the play: its elements, its bus,
// its messages and the sound server's connection.
TEST_F(CdAudioEngineCdTest, ManyPlaysLeaveNothingBehind) {
    ASSERT_TRUE(kTracked);
    constexpr int kPlays = 50;
    // The first play loads the plug-ins and what GStreamer keeps for the whole run.
    ASSERT_EQ(Engine->Play(2000, 2200), CdAudioEngine::TError::None);
    ASSERT_TRUE(WaitFor([&] { return !Finished.empty(); }, 8000));
    tavtest::GstObjectCounter objects;
    ASSERT_TRUE(objects.Ok()) << "the leaks tracer is not running";
    const int descriptors = tavtest::OpenDescriptors();
    // Most plays are stopped once they run; every tenth plays to its end.
    for (int i = 0; i < kPlays; ++i) {
        Finished.clear();
        const int from = 2000 + (i % 10) * 200;
        ASSERT_EQ(Engine->Play(from, from + 200), CdAudioEngine::TError::None);
        if (i % 10 == 0) {
            ASSERT_TRUE(WaitFor([&] { return !Finished.empty(); }, 8000)) << i;
            ASSERT_EQ(Finished, std::vector{CdAudioEngine::TError::None})
                << FinishText.toStdString();
        } else {
            ASSERT_TRUE(WaitFor([&] { return Engine->Position() > from; }, 8000)) << i;
            Engine->Stop();
        }
    }
    std::string left;
    EXPECT_TRUE(WaitFor(
        [&] {
            left = objects.Left();
            return left.empty() && tavtest::OpenDescriptors() <= descriptors;
        },
        5000))
        << "left behind: " << left << "; descriptors " << tavtest::OpenDescriptors() << " against "
        << descriptors;
}

} // namespace
