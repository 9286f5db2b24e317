// One step of the main window's volume bar on the sound server's null sink: the bar moves, both
// channels of the sink are set, and the server has confirmed it. Goal: under 1 ms a step, over
// 1,000 steps. The sink's volume is put back afterwards. Needs a sound server; run as
//   bash -c 'source scripts/pulse-env && pulse_start && trap pulse_stop EXIT &&
//            build/test/bench/tavelin_bench --benchmark_filter=VolumeBarStep'

#include "base/ZRTrackB.h"
#include "platform/settings/Registry.h"
#include "playback/cmpMidiMixer.h"
#include "shell/mainwindow/MainWindow.h"
#include "tests/support/MainWindowDriver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_VolumeBarStep(benchmark::State& state) {
    // The window keeps its settings and CD database text in private folders.
    QTemporaryDir home;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    {
        TRegIniFile(QStringLiteral("Software\\Orsvik\\Tavelin\\Preferences"))
            .WriteString(QStringLiteral("General"), QStringLiteral("ShowWelcomeScreen"),
                         QStringLiteral("0"));
        TfrmMain main;
        bool shown = false;
        QObject::connect(&main, &TfrmMain::FirstShowingDone, [&] { shown = true; });
        main.show();
        QElapsedTimer clock;
        clock.start();
        while (!shown && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        TZRTrackBar* slider = tavtest::MainWindowDriver(main).VolumeSlider();
        if (!shown || !slider || !slider->isEnabled()) {
            state.SkipWithError("no mixer: is the sound server running?");
        } else {
            const int left = main.MasterVolume().Mixer->GetValue(mcMasterVolume, 0);
            const int right = main.MasterVolume().Mixer->GetValue(mcMasterVolume, 1);
            int step = 0;
            for (auto _ : state) {
                // Quiet steps that differ each time, so that each one is written.
                slider->setValue(1000 + step % 500);
                ++step;
            }
            main.MasterVolume().Mixer->SetValues(mcMasterVolume, left, right);
        }
    }
    qputenv("XDG_DATA_HOME", oldData);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}
BENCHMARK(BM_VolumeBarStep)->Iterations(1000)->Unit(benchmark::kMicrosecond);

} // namespace
