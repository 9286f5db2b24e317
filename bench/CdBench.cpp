// The CD paths on a disc image standing for the drive. The CD queries read the disc's table of
// contents afresh on every call (so that a changed disc is never answered from a stale copy);
// these measure what that costs, how long the CD device's play and stop commands take, and how
// long a user waits from a play command to the first sound the output has rendered.
// The play measures need a sound server; run them as
//   bash -c 'source scripts/pulse-env && pulse_start && trap pulse_stop EXIT &&
//            build/test/bench/tavelin_bench --benchmark_filter=CD'

#include "bench/FirstAudio.h"
#include "platform/cd/CdDrives.h"
#include "platform/media/TMediaPlayer.h"
#include "platform/media/TMSMediaPlayer.h"
#include "playback/Player.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A disc image of Tracks tracks of 2 s each: silence is enough here.
QString MakeImage(const QTemporaryDir& dir, int tracks) {
    const QString bin = dir.filePath(QStringLiteral("disc.bin"));
    const QString cue = dir.filePath(QStringLiteral("disc.cue"));
    QFile audio(bin);
    if (!audio.open(QIODevice::WriteOnly) || !audio.resize(qint64(tracks) * 150 * 2352))
        return QString();
    QString sheet = QStringLiteral("FILE \"disc.bin\" BINARY\n");
    for (int i = 0; i < tracks; ++i)
        sheet += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 %2:%3:00\n")
                     .arg(i + 1, 2, 10, QLatin1Char('0'))
                     .arg(i * 2 / 60, 2, 10, QLatin1Char('0'))
                     .arg(i * 2 % 60, 2, 10, QLatin1Char('0'));
    QFile sheetFile(cue);
    if (!sheetFile.open(QIODevice::WriteOnly) || sheetFile.write(sheet.toUtf8()) < 0)
        return QString();
    return cue;
}

void BM_CDCurrentIdentity(benchmark::State& state) {
    QTemporaryDir dir;
    const QString cue = MakeImage(dir, 12);
    if (cue.isEmpty()) {
        state.SkipWithError("the disc image could not be written");
        return;
    }
    SetCdImageFileName(cue);
    {
        TPlayer player(nullptr);
        for (auto _ : state)
            benchmark::DoNotOptimize(player.GetCurrentCDID());
    }
    ResetCdImageFileName();
}
BENCHMARK(BM_CDCurrentIdentity)->Unit(benchmark::kMicrosecond);

// The CD device, open on a three-track image in Dir; nullptr (and the benchmark skipped) when it
// cannot play the image.
std::unique_ptr<TMediaPlayer> OpenCd(benchmark::State& state, const QTemporaryDir& dir) {
    auto device = std::make_unique<TMediaPlayer>();
    device->SetNotify(false);
    device->SetDeviceType(dtCDAudio);
    device->SetFileName(MakeImage(dir, 3));
    try {
        device->Open();
        device->Play(); // the first play also starts GStreamer
        device->Stop();
    } catch (...) {
        state.SkipWithError("the CD device could not play the image");
        return nullptr;
    }
    return device;
}

void BM_CDPlayAndStop(benchmark::State& state) {
    QTemporaryDir dir;
    const std::unique_ptr<TMediaPlayer> device = OpenCd(state, dir);
    if (!device) return;
    for (auto _ : state) {
        device->SetStartPos(2000);
        device->SetEndPos(4000);
        device->Play();
        device->Stop();
    }
}
BENCHMARK(BM_CDPlayAndStop)->Unit(benchmark::kMillisecond);

void BM_CDPlayToFirstAudio(benchmark::State& state) {
    QTemporaryDir dir;
    const std::unique_ptr<TMediaPlayer> device = OpenCd(state, dir);
    if (!device) return;
    bench::TimeEachStart(
        state,
        [&] {
            device->SetStartPos(2000);
            device->SetEndPos(4000);
            device->Play();
        },
        [&] { device->Stop(); });
}
BENCHMARK(BM_CDPlayToFirstAudio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
