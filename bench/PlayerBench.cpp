// What a user waits for between asking for a file and hearing it: from opening a file that is not
// open yet to the first buffer the sound output has rendered (handed to the sound server), for a
// WAV file and a MIDI file on the MCI file device, and from loading an item into the player to
// the same point on both of its file back ends. Needs a sound server; run them as
//   bash -c 'source scripts/pulse-env && pulse_start && trap pulse_stop EXIT &&
//            build/test/bench/tavelin_bench --benchmark_filter=FirstAudio'

#include "bench/FirstAudio.h"
#include "catalogue/TAVList.h"
#include "platform/media/TMSMediaPlayer.h"
#include "platform/media/TMediaPlayer.h"
#include "playback/Player.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// A Standard MIDI File of two seconds: one piano note a quarter of a second, as a user's file
// would start.
QByteArray MidiFile() {
    QByteArray track("\x00\xC0\x00", 3);
    for (int i = 0; i < 8; ++i) {
        const char key = char(60 + i);
        track += QByteArray("\x00\x90", 2) + key + QByteArray("\x64\x30\x80", 3) + key +
                 QByteArray("\x40", 1);
    }
    track += QByteArray("\x00\xFF\x2F\x00", 4);
    QByteArray file("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60MTrk", 18);
    const quint32 size = quint32(track.size());
    for (int shift : {24, 16, 8, 0})
        file += char((size >> shift) & 0xff);
    return file + track;
}

// The test file of Kind ("wav" or "mid") in Dir; "" (and the benchmark skipped) when it cannot
// be made.
QString MakeFile(benchmark::State& state, const QTemporaryDir& dir, const QString& kind) {
    const QString path = dir.filePath(QStringLiteral("tone.") + kind);
    bool made = false;
    if (kind == QLatin1String("mid")) {
        QFile file(path);
        made = file.open(QIODevice::WriteOnly) && file.write(MidiFile()) > 0;
    } else {
        made = QProcess::execute(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", "-b", "16",
                                                         path, "synth", "5", "sine", "440"}) == 0;
    }
    if (!made) state.SkipWithError("the test file could not be made");
    return made ? path : QString();
}

void BM_OpenPlayToFirstAudio(benchmark::State& state, const char* kind) {
    QTemporaryDir dir;
    const QString path = MakeFile(state, dir, QString::fromLatin1(kind));
    if (path.isEmpty()) return;
    TMediaPlayer player;
    player.SetNotify(false);
    player.SetFileName(path);
    bench::TimeEachStart(
        state,
        [&] {
            player.Open();
            player.Play();
        },
        [&] { player.Close(); });
}
BENCHMARK_CAPTURE(BM_OpenPlayToFirstAudio, wav, "wav")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_OpenPlayToFirstAudio, mid, "mid")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// The player as the main window drives it: load the item, then play it.
void BM_PlayerStartToFirstAudio(benchmark::State& state, bool directShow) {
    QTemporaryDir dir;
    const QString path = MakeFile(state, dir, QStringLiteral("wav"));
    if (path.isEmpty()) return;
    QWidget host;
    TMSMediaPlayer control(&host);
    TPlayer player(&host);
    if (directShow)
        player.SetMSMediaPlayer(&control);
    else
        player.CreateMCIFilePlayer();
    auto* item = new TTAVObject;
    item->Kind = mtFile;
    item->FileName = path;
    const TTAVObjectRef ref = TTAVObjectRef::Adopt(item);
    bench::TimeEachStart(
        state,
        [&] {
            player.SetTAVObject(item);
            player.Play();
        },
        [&] {
            player.Stop();
            player.CloseMedia();
        });
    player.SetTAVObject(nullptr);
}
BENCHMARK_CAPTURE(BM_PlayerStartToFirstAudio, MCI, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_PlayerStartToFirstAudio, DirectShow, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

} // namespace
