// Going on to queued files without a gap, in the GStreamer playback that both file back ends use,
// as the test sound server hears it: queued files follow one another and each is reported as it
// begins; a queue named after the load is still taken up; a file taken up and then left out, or
// gone by the time it is wanted, is never heard and the stream ends where the file before it
// ends; a seek after the next file was taken up stays in the file it seeks in.

#include "platform/BuildConfig.h"
#include "platform/mediamodule/GstPipelinePlayback.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/SoundCheck.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace tavtest;

namespace {

class GstQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        TAVTEST_NEED_NULL_SINK();
        ASSERT_TRUE(Sink.Ok());
        ASSERT_TRUE(Dir.isValid());
        Playback.OnAdvanced = [this](quint64 key) { Advanced.push_back(key); };
        Playback.OnEndOfStream = [this] { ++Ends; };
    }

    QString Tone(int frequency, double seconds) {
        const QString file =
            MakeWav(Dir.filePath(QStringLiteral("%1.wav").arg(frequency)), seconds, frequency);
        EXPECT_FALSE(file.isEmpty());
        return file;
    }

    void Record() {
        Monitor = std::make_unique<MonitorRecorder>();
        ASSERT_TRUE(Monitor->Start(Sink.Monitor()));
        ASSERT_TRUE(WaitFor([&] { return !Monitor->Samples().empty(); }, 5000));
    }

    void Load(const QString& file) {
        GstProblem problem;
        ASSERT_TRUE(Playback.Load(file, 10000 * TAVELIN_TIMEOUT_SCALE, &problem))
            << problem.Text.toStdString();
    }

    ItemsHeard HearToTheEnd(const std::vector<int>& tones) {
        EXPECT_TRUE(WaitFor([&] { return Ends > 0; }, 20000 * TAVELIN_TIMEOUT_SCALE));
        WaitFor([] { return false; }, 600);
        Monitor->Stop();
        return HearItems(Monitor->Samples(), tones);
    }

    ScopedNullSink Sink;
    QTemporaryDir Dir;
    std::unique_ptr<MonitorRecorder> Monitor;
    GstPipelinePlayback Playback{GstPlayback::Options{false, false}};
    std::vector<quint64> Advanced;
    int Ends = 0;
};

TEST_F(GstQueueTest, QueuedFilesFollowWithoutAGapAndEachIsReportedAsItBegins) {
    const QString a = Tone(500, 0.8), b = Tone(700, 0.8), c = Tone(900, 0.8);
    Record();
    Load(a);
    Playback.SetQueue({{1, b}, {2, c}});
    ASSERT_TRUE(Playback.Play());
    ASSERT_TRUE(WaitFor([&] { return Advanced.size() == 1; }, 10000));
    EXPECT_EQ(Playback.FileName(), QFileInfo(b).absoluteFilePath());
    EXPECT_EQ(Playback.Slot(), 1u);
    EXPECT_LT(Playback.PositionMs(), 400) << "the file reported is the one that sounds";
    const ItemsHeard heard = HearToTheEnd({500, 700, 900});
    EXPECT_EQ(Advanced, (std::vector<quint64>{1, 2}));
    EXPECT_EQ(Ends, 1);
    EXPECT_EQ(heard.Tones, (std::vector<int>{500, 700, 900})) << heard.Runs.toStdString();
    EXPECT_LE(heard.LongestGapMs, 50) << heard.Runs.toStdString();
    EXPECT_EQ(heard.Blips, 0) << heard.Runs.toStdString();
}

// Each case plays a first file of 0.4 s, which GStreamer reads whole at once: what follows it is
// taken up as it starts.
TEST_F(GstQueueTest, WhatIsTakenUpIsHeardOnlyWhileItIsWanted) {
    struct Case {
        const char* name;
        std::function<void(const QString& b, const QString& c)> afterStart;
        std::vector<int> heard;
        std::vector<quint64> advanced;
    };
    const std::vector<Case> cases = {
        {"the same queue named again", [&](const QString& b, const QString& c) {
             Playback.SetQueue({{1, b}, {2, c}});
         }, {500, 700, 900}, {1, 2}},
        {"the next left out", [&](const QString&, const QString& c) {
             Playback.SetQueue({{2, c}});
         }, {500}, {}},
        {"nothing to follow any more", [&](const QString&, const QString&) {
             Playback.SetQueue({});
         }, {500}, {}},
        {"a change of mind taken back", [&](const QString& b, const QString& c) {
             Playback.SetQueue({});
             Playback.SetQueue({{1, b}, {2, c}});
         }, {500, 700, 900}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Advanced.clear();
        Ends = 0;
        const QString first = Tone(500, 0.4), second = Tone(700, 0.6), third = Tone(900, 0.6);
        Record();
        Load(first);
        Playback.SetQueue({{1, second}, {2, third}});
        ASSERT_TRUE(Playback.Play());
        WaitFor([] { return false; }, 150);
        c.afterStart(second, third);
        const ItemsHeard heard = HearToTheEnd({500, 700, 900});
        EXPECT_EQ(heard.Tones, c.heard) << heard.Runs.toStdString();
        EXPECT_EQ(heard.Blips, 0) << heard.Runs.toStdString();
        EXPECT_EQ(Advanced, c.advanced);
        EXPECT_EQ(Ends, 1);
        Playback.Unload();
    }
}

TEST_F(GstQueueTest, AFileGoneByTheTimeItIsWantedEndsTheStream) {
    const QString a = Tone(500, 2.0), b = Tone(700, 0.5);
    Record();
    Load(a);
    Playback.SetQueue({{1, b}});
    ASSERT_TRUE(Playback.Play());
    ASSERT_TRUE(QFile::remove(b));
    const ItemsHeard heard = HearToTheEnd({500, 700});
    EXPECT_EQ(heard.Tones, (std::vector<int>{500})) << heard.Runs.toStdString();
    EXPECT_TRUE(Advanced.empty());
}

TEST_F(GstQueueTest, AQueueNamedAfterAShortFileWasLoadedIsStillTakenUp) {
    const QString a = Tone(500, 0.3), b = Tone(700, 0.5);
    Record();
    Load(a);
    // Loading read the short file whole: GStreamer asked for what follows before it was named.
    Playback.SetQueue({{1, b}});
    ASSERT_TRUE(Playback.Play());
    const ItemsHeard heard = HearToTheEnd({500, 700});
    EXPECT_EQ(heard.Tones, (std::vector<int>{500, 700})) << heard.Runs.toStdString();
    EXPECT_LE(heard.LongestGapMs, 50) << heard.Runs.toStdString();
    EXPECT_EQ(Advanced, (std::vector<quint64>{1}));
}

TEST_F(GstQueueTest, ASeekAfterTheNextFileWasTakenUpStaysInTheFile) {
    const QString a = Tone(500, 0.8), b = Tone(700, 0.6);
    Record();
    Load(a);
    Playback.SetQueue({{1, b}});
    ASSERT_TRUE(Playback.Play());
    WaitFor([] { return false; }, 300);
    // Back to the start of the first file: it plays whole once more before the next one.
    ASSERT_TRUE(Playback.Seek(0, -1, 1.0));
    const ItemsHeard heard = HearToTheEnd({500, 700});
    // The seek may break the sound for a moment, as any seek can: the first file is heard for
    // 0.3 s, then whole, then the next one.
    std::vector<int> tones;
    int firstMs = 0;
    for (std::size_t i = 0; i < heard.Tones.size(); ++i) {
        if (heard.Tones[i] == 500) firstMs += heard.Ms[i];
        if (tones.empty() || tones.back() != heard.Tones[i]) tones.push_back(heard.Tones[i]);
    }
    EXPECT_EQ(tones, (std::vector<int>{500, 700})) << heard.Runs.toStdString();
    EXPECT_GE(firstMs, 1000) << heard.Runs.toStdString();
    EXPECT_EQ(Advanced, (std::vector<quint64>{1}));
}

} // namespace
