// The first play of a run, as a user starts it once the main window has shown: from the play
// list's Play (the list's first row) to the first buffer the sound output hands to the sound
// server. Whatever the program left to the first play (starting GStreamer, choosing the file back
// end, building the video window) is inside this time, so it only means something in a process
// that has played nothing yet: one iteration per process. bench/firstplay.sh runs it in fresh
// processes and prints the median. Needs a sound server.

#include "bench/FirstAudio.h"
#include "bench/ShownMainWindow.h"
#include "catalogue/views/PlayList.h"
#include "shell/mainwindow/MainWindow.h"
#include "tests/support/MediaFiles.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

void BM_FirstPlayAfterStart(benchmark::State& state, bool mci) {
    QTemporaryDir dir;
    const QString file = tavtest::MakeWav(dir.filePath(QStringLiteral("tone.wav")), 2.0);
    if (file.isEmpty()) {
        state.SkipWithError("sox could not make the test file");
        return;
    }
    const QByteArray oldForce = qgetenv("TAVELIN_FORCE_MCI");
    qputenv("TAVELIN_FORCE_MCI", mci ? "1" : "0");
    const std::unique_ptr<TfrmMain> main = bench::ShowMainWindow();
    if (!main) {
        qputenv("TAVELIN_FORCE_MCI", oldForce);
        state.SkipWithError("the main window did not show");
        return;
    }
    TPlayList* list = main->GetPlayListPL();
    list->GetLocationList()->SetLocation(lkPlayList);
    list->GetList()->AddObject(mtFile, -1, false, file, 0, 0);
    list->UpdateItems();
    for (auto _ : state) {
        const std::optional<double> seconds = bench::TimeToFirstAudio([&] {
            // As the Play action starts the focused list.
            list->Document()->SetUserPlay(true);
            list->PlayItem(0, true);
        });
        if (!seconds) {
            state.SkipWithError("no sound within 10 s");
            break;
        }
        state.SetIterationTime(*seconds);
    }
    if (main->Player()->TAVObject()) main->Player()->Stop();
    qputenv("TAVELIN_FORCE_MCI", oldForce);
}
BENCHMARK_CAPTURE(BM_FirstPlayAfterStart, DirectShow, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_FirstPlayAfterStart, MCI, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
