// The GStreamer playback under both file back ends (the MCI file device and the media player
// control), against the test sound server: files played one after another leave nothing behind.

#include "platform/media/TMSMediaPlayer.h"
#include "platform/media/TMediaPlayer.h"
#include "tests/support/GstObjects.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavtest;

namespace {

const bool kTracked = TrackGstObjects();

// Plays one file to its end on one back end, and closes it.
class BackEnd {
public:
    virtual ~BackEnd() = default;
    virtual void PlayToEnd(const QString& path) = 0;
};

class MCIFile : public BackEnd {
public:
    void PlayToEnd(const QString& path) override {
        bool ended = false;
        FPlayer.OnNotify = [&](QObject*) { ended = FPlayer.NotifyValue() == nvSuccessful; };
        FPlayer.SetNotify(false);
        FPlayer.SetFileName(path);
        FPlayer.Open();
        FPlayer.SetNotify(true);
        FPlayer.Play();
        EXPECT_TRUE(WaitFor([&] { return ended; }, 10000)) << path.toStdString();
        FPlayer.Close();
        FPlayer.OnNotify = nullptr;
    }

private:
    TMediaPlayer FPlayer;
};

class Control : public BackEnd {
public:
    void PlayToEnd(const QString& path) override {
        std::vector<int> states;
        FControl.OnPlayStateChange = [&](QObject*, int, int state) { states.push_back(state); };
        FControl.SetFileName(path);
        FControl.Play();
        EXPECT_TRUE(WaitFor(
            [&] {
                return std::find(states.begin(), states.end(), mpsPlaying) != states.end() &&
                       states.back() == mpsStopped;
            },
            10000))
            << path.toStdString();
        FControl.SetFileName(QString());
        FControl.OnPlayStateChange = nullptr;
    }

private:
    TMSMediaPlayer FControl;
};

class PlaybackLeakTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(kTracked);
        TAVTEST_NEED_NULL_SINK();
        ASSERT_TRUE(FDir.isValid());
        if (GetParam())
            FBackEnd = std::make_unique<Control>();
        else
            FBackEnd = std::make_unique<MCIFile>();
    }

    QTemporaryDir FDir;
    std::unique_ptr<BackEnd> FBackEnd;
};

// Every pipeline goes with its file: its elements, its bus, its messages, its threads' sockets.
// A leak of one message per file keeps a whole pipeline alive, and descriptors run out after a
// few dozen files.
TEST_P(PlaybackLeakTest, TwoHundredFilesLeaveNothingBehind) {
    constexpr int kFiles = 200;
    const QString first = MakeWav(FDir.filePath("tone.wav"), 0.05);
    ASSERT_FALSE(first.isEmpty());
    QStringList files{first};
    for (int i = 1; i < kFiles; ++i) {
        files << FDir.filePath(QStringLiteral("tone%1.wav").arg(i));
        ASSERT_TRUE(QFile::copy(first, files.last()));
    }
    // The first play loads the plug-ins and what GStreamer keeps for the whole run.
    FBackEnd->PlayToEnd(first);
    GstObjectCounter objects;
    ASSERT_TRUE(objects.Ok()) << "the leaks tracer is not running";
    const int descriptors = OpenDescriptors();

    for (const QString& file : files) {
        FBackEnd->PlayToEnd(file);
        if (HasFailure()) return;
    }
    std::string left;
    EXPECT_TRUE(NothingLeftBehind(objects, descriptors, &left)) << left;
}

INSTANTIATE_TEST_SUITE_P(BackEnds, PlaybackLeakTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "DirectShow" : "MCI"; });

} // namespace
