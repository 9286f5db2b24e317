// The program's own part of the way from one item of a play list to the next, on the MCI file
// back end: from the player's report that one item has stopped to the first buffer of the next
// that the sound output hands to the sound server (the iteration time), and to the player's
// report that the next item plays (the counter "ToPlayingEvent", in seconds). What a listener
// hears (the end of each item and the silence after it, at the sink) is ListAtSinkBench.cpp; the
// media player control plays such a list without a gap, in one stream, so it has no such way.
// Needs a sound server; run as
//   bash -c 'source scripts/pulse-env && pulse_start && trap pulse_stop EXIT &&
//            build/test/bench/tavelin_bench --benchmark_filter=StopReportToNextFirstBuffer'

#include "platform/app/ActionList.h"
#include "platform/mediamodule/AudioOutput.h"
#include "platform/media/TMSMediaPlayer.h"
#include "platform/media/TMediaPlayer.h"
#include "playback/Player.h"
#include "shell/play/MainPlay.h"
#include "shell/preferences/Preferences.h"
#include "tests/support/NoWindowPlayHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// Runs the event loop until Done holds or 10 s pass; answers whether it held.
bool RunUntil(const std::function<bool()>& Done) {
    QElapsedTimer clock;
    clock.start();
    while (!Done()) {
        if (clock.elapsed() > 10000) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

void BM_StopReportToNextFirstBuffer(benchmark::State& state, bool directShow) {
    QTemporaryDir dir;
    TPlayList list;
    list.GetLocationList()->SetLocation(lkPlayList);
    for (const char* name : {"first.wav", "second.wav"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        if (QProcess::execute(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", "-b", "16",
                                                      path, "synth", "0.3", "sine", "440"}) != 0) {
            state.SkipWithError("sox could not make the test file");
            return;
        }
        list.GetList()->AddObject(mtFile, -1, false, path, 0, 0);
    }
    list.UpdateItems();

    QWidget window;
    TPreferences prefs;
    prefs.WhenEncounteringErrors = true;
    tavtest::NoWindowPlayHost host;
    host.Active = &list;
    TPlayer player(&window);
    std::unique_ptr<TMSMediaPlayer> control;
    if (directShow) {
        control = std::make_unique<TMSMediaPlayer>(&window);
        player.SetMSMediaPlayer(control.get());
    } else {
        player.CreateMCIFilePlayer();
    }
    MainPlay play(player, prefs, host, host, &window, host.Destroying);
    play.BindPlayer();
    play.BindList(&list);

    Clock::time_point stoppedAt;
    Clock::time_point playingAt;
    bool stopped = false;
    bool playing = false;
    auto audioAt = std::make_shared<std::atomic<Clock::rep>>(0);
    player.OnStateChange = [&](QObject* sender, TPlayState s, bool ejected) {
        if (s == psStopped && !stopped && list.GetList()->ItemIndex() == 0) {
            stopped = true;
            stoppedAt = Clock::now();
            ArmFirstAudioProbe([audioAt] { *audioAt = Clock::now().time_since_epoch().count(); });
        } else if (s == psPlaying && stopped && !playing && list.GetList()->ItemIndex() == 1) {
            playing = true;
            playingAt = Clock::now();
        }
        play.PlayerStateChange(sender, s, ejected);
    };

    double toPlaying = 0;
    for (auto _ : state) {
        stopped = playing = false;
        *audioAt = 0;
        list.SetItemIndex(0);
        if (!RunAction(*play.Transport().AudioPlay) ||
            !RunUntil([&] { return playing && *audioAt != 0; })) {
            ArmFirstAudioProbe(nullptr);
            state.SkipWithError("the second item did not start within 10 s");
            break;
        }
        const Clock::time_point heard{Clock::duration(audioAt->load())};
        state.SetIterationTime(std::chrono::duration<double>(heard - stoppedAt).count());
        toPlaying += std::chrono::duration<double>(playingAt - stoppedAt).count();
        if (!RunUntil([&] { return play.PlayingPL() == nullptr; })) {
            state.SkipWithError("the list did not end");
            break;
        }
    }
    if (state.iterations() > 0)
        state.counters["ToPlayingEvent"] = toPlaying / double(state.iterations());
    ArmFirstAudioProbe(nullptr);
}
BENCHMARK_CAPTURE(BM_StopReportToNextFirstBuffer, MCI, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace
