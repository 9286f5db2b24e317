// Time from Play to the first audio buffer that reaches the sound output, for the MCI file device
// (the media player control shares its GStreamer playback). Needs a sound server; run it as
//   bash -c 'source scripts/pulse-env && pulse_start && trap pulse_stop EXIT &&
//            build/test/bench/tavelin_bench --benchmark_filter=Play'

#include "platform/TMediaPlayer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// A file device with a five-second tone open in Dir; nullptr (and the benchmark skipped) when
// the tone cannot be made or opened.
std::unique_ptr<TMediaPlayer> OpenTone(benchmark::State& state, const QTemporaryDir& dir) {
    const QString wav = dir.filePath(QStringLiteral("tone.wav"));
    if (QProcess::execute(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", "-b", "16", wav,
                                                  "synth", "5", "sine", "440"}) != 0) {
        state.SkipWithError("sox could not make the test file");
        return nullptr;
    }
    auto player = std::make_unique<TMediaPlayer>();
    player->SetNotify(false);
    player->SetFileName(wav);
    try {
        player->Open();
    } catch (...) {
        state.SkipWithError("the file device could not open the file");
        return nullptr;
    }
    return player;
}

void BM_PlayToFirstAudioBuffer(benchmark::State& state) {
    QTemporaryDir dir;
    const std::unique_ptr<TMediaPlayer> tone = OpenTone(state, dir);
    if (!tone)
        return;
    TMediaPlayer& player = *tone;
    std::mutex mutex;
    std::condition_variable arrived;
    for (auto _ : state) {
        player.Stop();
        player.SetPosition(0);
        QCoreApplication::processEvents();
        bool done = false;
        std::chrono::steady_clock::time_point end;
        player.ArmFirstAudioBufferHook([&] {
            std::lock_guard lock(mutex);
            end = std::chrono::steady_clock::now();
            done = true;
            arrived.notify_one();
        });
        const auto start = std::chrono::steady_clock::now();
        player.Play();
        std::unique_lock lock(mutex);
        if (!arrived.wait_for(lock, std::chrono::seconds(5), [&] { return done; })) {
            state.SkipWithError("no audio buffer within 5 s");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    player.Close();
}
BENCHMARK(BM_PlayToFirstAudioBuffer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// Time from Play until the output's clock runs: the position moves past where playing began.
void BM_PlayToPositionMoving(benchmark::State& state) {
    QTemporaryDir dir;
    const std::unique_ptr<TMediaPlayer> tone = OpenTone(state, dir);
    if (!tone)
        return;
    TMediaPlayer& player = *tone;
    for (auto _ : state) {
        player.Stop();
        player.SetPosition(0);
        QCoreApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        player.Play();
        auto now = start;
        while (player.Position() <= 0 && now - start < std::chrono::seconds(5)) {
            QThread::usleep(500);
            now = std::chrono::steady_clock::now();
        }
        if (player.Position() <= 0) {
            state.SkipWithError("the position did not move within 5 s");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(now - start).count());
    }
    player.Close();
}
BENCHMARK(BM_PlayToPositionMoving)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
