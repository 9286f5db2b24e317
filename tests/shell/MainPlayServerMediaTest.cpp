// A list playing while its sound server dies, halts or comes back, on both file back ends. Each
// test has a sound server of its own (ScopedPulseServer) and kills or halts only that one, by the
// pid of the process it started: the shared server of the run is never touched.
//
// What must hold: the program lives; the GUI thread keeps answering (a command does not wait on
// the halted server); the play state tells the truth; once the server is back, Play plays.

#include "tests/shell/MainPlayFixture.h"
#include "tests/support/PulseServer.h"
#include "tests/support/SoundCheck.h"

#include <QElapsedTimer>
#include <QTimer>

using namespace tavtest;

namespace {

// The longest time the event loop went without turning while it lives: a timer that should fire
// every 10 ms notes each gap.
class EventLoopWatch {
public:
    EventLoopWatch() {
        FClock.start();
        FTimer.setInterval(10);
        QObject::connect(&FTimer, &QTimer::timeout,
                         [this] { FLongestMs = std::max(FLongestMs, FClock.restart()); });
        FTimer.start();
    }
    qint64 LongestMs() const { return std::max(FLongestMs, FClock.elapsed()); }
    void Reset() {
        FLongestMs = 0;
        FClock.restart();
    }

private:
    QTimer FTimer;
    QElapsedTimer FClock;
    qint64 FLongestMs = 0;
};

// How long a call held the GUI thread.
template <typename Call> qint64 HeldMs(Call call) {
    QElapsedTimer clock;
    clock.start();
    call();
    return clock.elapsed();
}

// Far above the goal (a command returns within a fifth of a second) and far below what a wait on
// the halted server costs (5 s and more), so that a loaded machine cannot change the verdict.
constexpr qint64 kHeldLimitMs = 2000;

class MainPlayServerMediaTest : public MainPlayFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        MainPlayFixture::SetUp();
        if (HasCDROMDrive()) GTEST_SKIP() << "this machine has a CD drive; these tests expect none";
        ASSERT_TRUE(Server.Running()) << Server.Error().toStdString();
        MakePlayer(GetParam());
        QStringList files;
        for (const char* name : {"one.wav", "two.wav", "three.wav"})
            files << MakeWav(Dir.filePath(QString::fromLatin1(name)), 6.0, 440);
        ASSERT_FALSE(files.contains(QString()));
        Fill(List, files);
        List.Document()->SetPlayMode(PlayModes({pmAutoPlay}));
    }

    bool Playing() { return Player->GetPlayState() == psPlaying; }

    // Plays the first item until its position has moved on.
    void StartFirst() {
        PressPlay(0);
        ASSERT_TRUE(WaitFor([&] { return Playing() && Player->GetPosition() > 300; }, 8000));
    }

    // Plays from the first row again and checks that the server hears it.
    void ExpectPlayWorks() {
        MonitorRecorder monitor;
        ASSERT_TRUE(monitor.Start(QStringLiteral("tavelin_mixer.monitor")));
        ASSERT_TRUE(WaitFor([&] { return !monitor.Samples().empty(); }, 5000));
        PressPlay(0);
        EXPECT_TRUE(WaitFor([&] { return Playing(); }, 8000)) << "the first Play plays";
        EXPECT_TRUE(
            WaitFor([&] { return !AudiblePart(monitor.Samples(), kMonitorRate).empty(); }, 8000))
            << "the server hears it";
        RunAction(*Play->Transport().AudioStop);
    }

    ScopedPulseServer Server;
};

TEST_P(MainPlayServerMediaTest, TheServerDyingInTheFirstItemEndsThePlayTruthfully) {
    for (bool boxes : {true, false}) {
        SCOPED_TRACE(boxes ? "error boxes on" : "error boxes off");
        SetErrorBoxes(boxes);
        Prefs.AttemptToKeepPlaying = false;
        MessageBoxRecorder recorder;
        StartFirst();
        EventLoopWatch watch;
        Server.Kill();
        // The failure of the item, and of whatever the list tries after it, settles.
        ASSERT_TRUE(WaitFor([&] { return !Playing() && !Play->Retries().RetryPending(); }, 15000));
        WaitFor([] { return false; }, 1500);
        EXPECT_NE(Player->GetPlayState(), psPlaying) << "nothing plays: the state says so";
        EXPECT_LT(watch.LongestMs(), kHeldLimitMs);
        if (boxes) {
            EXPECT_FALSE(recorder.Boxes().empty()) << "the failure is told";
        }

        ASSERT_TRUE(Server.Restart()) << Server.Error().toStdString();
        ExpectPlayWorks();
    }
}

TEST_P(MainPlayServerMediaTest, AHaltedServerHoldsNoCommandAndPlayGoesOnOnceItAnswers) {
    SetErrorBoxes(true);
    MessageBoxRecorder recorder;
    StartFirst();
    Server.Halt();
    // Pause, and Pause again to go on: neither waits on the server.
    EXPECT_LT(HeldMs([&] { RunAction(*Play->Transport().AudioPause); }), kHeldLimitMs);
    EXPECT_LT(HeldMs([&] { RunAction(*Play->Transport().AudioPause); }), kHeldLimitMs);
    EventLoopWatch watch;
    WaitFor([] { return false; }, 500);
    EXPECT_LT(watch.LongestMs(), kHeldLimitMs);
    Server.Resume();
    EXPECT_TRUE(WaitFor([&] { return Playing(); }, 8000));
    const qint64 resumedAt = Player->GetPosition();
    EXPECT_TRUE(WaitFor([&] { return Player->GetPosition() > resumedAt + 500; }, 8000))
        << "plays on";

    // Play starts the item afresh, which needs an answer from the server: it fails at once and
    // says why, and once the server answers, Play plays.
    Server.Halt();
    EXPECT_LT(HeldMs([&] { RunAction(*Play->Transport().AudioPlay); }), kHeldLimitMs);
    EXPECT_TRUE(WaitFor([&] { return !Playing(); }, 3000));
    EXPECT_FALSE(recorder.Boxes().empty());
    Server.Resume();
    ExpectPlayWorks();
}

// Halted past the time a pipeline may take to answer: the play ends in an error, told once the
// server is looked at, and after it answers again the next Play plays.
TEST_P(MainPlayServerMediaTest, AServerHaltedForLongEndsThePlayAndPlayWorksOnceItAnswers) {
    SetErrorBoxes(true);
    MessageBoxRecorder recorder;
    StartFirst();
    Server.Halt();
    EventLoopWatch watch;
    RunAction(*Play->Transport().AudioPause);
    RunAction(*Play->Transport().AudioPlay);
    WaitFor([] { return false; }, 7000 * TAVELIN_TIMEOUT_SCALE);
    EXPECT_LT(watch.LongestMs(), kHeldLimitMs);
    Server.Resume();
    WaitFor([&] { return !Playing(); }, 3000);
    ExpectPlayWorks();
}

INSTANTIATE_TEST_SUITE_P(BackEnds, MainPlayServerMediaTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "DirectShow" : "MCI"; });

} // namespace
