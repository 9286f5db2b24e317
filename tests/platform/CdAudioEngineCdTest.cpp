#include "platform/mediamodule/CdAudioEngine.h"
#include "tests/support/CdImageFixture.h"
#include "tests/support/GstObjects.h"
#include "tests/support/SoundCheck.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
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

// A disc image whose file is cut short or removed while it plays ends the play with a read error
// that names the file, never with silence reported as success.
TEST_F(CdAudioEngineCdTest, AFileCutShortOrRemovedWhilePlayingIsAReadError) {
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "removed" : "cut short");
        QTemporaryDir dir;
        const tavtest::CdImage image = tavtest::MakeCdImage(dir.path(), tavtest::ThreeToneTracks());
        CdAudioEngine engine(image.Cue);
        std::vector<CdAudioEngine::TError> finished;
        QString text;
        engine.SetOnFinished([&](CdAudioEngine::TError error, const QString& why) {
            finished.push_back(error);
            text = why;
        });
        ASSERT_EQ(engine.Play(0, -1), CdAudioEngine::TError::None);
        ASSERT_TRUE(WaitFor([&] { return engine.Position() > 300; }, 5000));
        if (remove)
            ASSERT_TRUE(QFile::remove(image.Bin));
        else
            ASSERT_TRUE(QFile::resize(image.Bin, image.StartFrame(2) * 2352LL));
        ASSERT_TRUE(WaitFor([&] { return !finished.empty(); }, 8000));
        EXPECT_EQ(finished, std::vector{CdAudioEngine::TError::ReadFailed});
        EXPECT_TRUE(text.contains(QLatin1String("\"disc.bin\""))) << text.toStdString();
        EXPECT_FALSE(engine.IsPlaying());
        EXPECT_LT(engine.Position(), image.StartFrame(3) * 1000 / 75);
    }
}

// Track 2 of every disc layout plays to its end with its own tone: after a data track, before
// one (through the data track's pre-gap), after pre-gaps and from one file per track.
class CdAudioEngineLayoutCdTest : public ::testing::TestWithParam<tavtest::LayoutCase> {
protected:
    QTemporaryDir Dir;
    tavtest::ScopedNullSink Sink;
};

TEST_P(CdAudioEngineLayoutCdTest, TrackTwoPlaysItsTone) {
    ASSERT_TRUE(Sink.Ok()) << "no sound server: start it with scripts/pulse-env";
    const tavtest::DiscImage image =
        tavtest::MakeDiscImage(Dir.path(), GetParam().Disc(), GetParam().Layout);
    CdAudioEngine engine(image.Sheet);
    const CdToc toc = image.Toc();
    std::vector<CdAudioEngine::TError> finished;
    QString text;
    engine.SetOnFinished([&](CdAudioEngine::TError error, const QString& why) {
        finished.push_back(error);
        text = why;
    });
    tavtest::MonitorRecorder monitor;
    ASSERT_TRUE(monitor.Start(Sink.Monitor()));
    const int start = toc.TrackStartMs(2);
    ASSERT_EQ(engine.Play(start, start + toc.TrackLengthMs(2), &text), CdAudioEngine::TError::None)
        << text.toStdString();
    ASSERT_TRUE(WaitFor([&] { return !finished.empty(); }, 10000));
    EXPECT_EQ(finished, std::vector{CdAudioEngine::TError::None}) << text.toStdString();
    EXPECT_EQ(engine.Position(), start + toc.TrackLengthMs(2));
    // The monitor lags the sink: wait until the tone and a little quiet after it came through.
    const int rate = tavtest::kMonitorRate;
    WaitFor(
        [&] {
            const std::vector<int16_t> all = monitor.Samples();
            if (all.size() < static_cast<std::size_t>(rate) ||
                tavtest::AudiblePart(all, rate).size() < static_cast<std::size_t>(rate))
                return false;
            return std::all_of(all.end() - rate / 10, all.end(),
                               [](int16_t sample) { return std::abs(sample) < 300; });
        },
        3000);
    monitor.Stop();
    const std::vector<int16_t> heard = tavtest::AudiblePart(monitor.Samples(), rate);
    EXPECT_NEAR(heard.size() / double(rate), 1.6, 0.25);
    EXPECT_NEAR(tavtest::ToneFrequency(heard, rate), 880, 10);
}

INSTANTIATE_TEST_SUITE_P(Layouts, CdAudioEngineLayoutCdTest,
                         ::testing::ValuesIn(tavtest::LayoutCases()),
                         [](const ::testing::TestParamInfo<tavtest::LayoutCase>& info) {
                             return std::string(info.param.Name);
                         });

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
