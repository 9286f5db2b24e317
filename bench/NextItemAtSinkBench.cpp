// Going from one item to the next as a listener hears it, measured at the sound server: the main
// window plays four tones of 2.5 s (500, 600, 700 and 800 Hz) from its play-list pane into a null
// sink of its own whose monitor is recorded, in one of these ways:
//   Plain     the list's order;
//   Random    random play;
//   LoopItem  Loop Item Once switched on 0.4 s into the first item (it plays twice);
//   Removed   the second item removed 0.4 s into the first;
//   Moved     the last item moved to second place 0.4 s into the first.
// Per run it reports
//   GapMs     the silence between two items, the mean and the largest;
//   WrongMs   the sound of any item that should not be heard there, or heard for less than
//             150 ms (a blip), in all;
//   NamedMs   how far the moment the program names the next item (its list's playing item) lies
//             from the moment that item is heard, the largest over the changes;
//   Mismatch  1 when the items heard are not the items the program named, in order;
// on both file back ends (MCI: the MCI file device; DirectShow: the media player control).
// Needs a sound server; run as
//   bash -c 'source scripts/pulse-env && pulse_start && trap pulse_stop EXIT &&
//            build/test/bench/tavelin_bench --benchmark_filter=NextItemAtTheSink'

#include "bench/ShownMainWindow.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "playback/Player.h"
#include "shell/mainwindow/MainWindow.h"
#include "shell/play/MainPlay.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/SoundCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <numeric>

namespace {

using bench::RunUntil;

enum class Way { Plain, Random, LoopItem, Removed, Moved };

// The frequency in a tone file's name ("2 700.wav").
int ToneOf(const TTAVObject* item) {
    return QFileInfo(item->FileName).completeBaseName().section(u' ', 1).toInt();
}

void BM_NextItemAtTheSink(benchmark::State& state, bool mci, Way way) {
    const std::vector<int> tones = {500, 600, 700, 800};
    QTemporaryDir dir;
    QStringList files;
    for (std::size_t i = 0; i < tones.size(); ++i)
        files << tavtest::MakeWav(dir.filePath(QStringLiteral("%1 %2.wav").arg(i).arg(tones[i])),
                                  2.5, tones[i]);
    if (files.contains(QString())) {
        state.SkipWithError("sox could not make the test files");
        return;
    }
    tavtest::ScopedNullSink sink;
    if (!sink.Ok()) {
        state.SkipWithError("no sound server");
        return;
    }
    const std::unique_ptr<TfrmMain> main = bench::ShowMainWindowOn(mci);
    if (!main) {
        state.SkipWithError("the main window did not start with the wanted back end");
        return;
    }
    TPlayList* list = main->GetPlayListPL();
    list->GetLocationList()->SetLocation(lkPlayList);
    list->Document()->SetPlayMode(
        way == Way::Random ? PlayModes({pmAutoPlay, pmRandomPlay}) : PlayModes({pmAutoPlay}));

    std::vector<int> gaps;
    int wrongMs = 0;
    int namedMs = 0;
    int mismatches = 0;
    for (auto _ : state) {
        list->GetList()->Clear();
        for (const QString& file : files)
            list->GetList()->AddObject(mtFile, -1, false, file, 0, 0);
        list->UpdateItems();
        list->Document()->SetLoopMode(lmStandard);

        tavtest::MonitorRecorder monitor;
        if (!monitor.Start(sink.Monitor()) ||
            !RunUntil([&] { return !monitor.Samples().empty(); }, 5000)) {
            state.SkipWithError("the monitor cannot be recorded");
            return;
        }
        // The moments the list names each item, on the clock whose zero is the recording's.
        QElapsedTimer clock;
        clock.start();
        const std::size_t recordedBefore = monitor.Samples().size();
        std::vector<std::pair<qint64, int>> named;
        const TTAVObject* last = nullptr;
        const auto watch = [&] {
            const TTAVObject* playing = list->GetList()->PlayingObject();
            if (playing != last && playing) named.emplace_back(clock.elapsed(), ToneOf(playing));
            last = playing;
            return false;
        };
        list->Document()->SetUserPlay(true);
        list->PlayItem(0, true);
        RunUntil([&] { return watch() || main->Player()->GetPosition() >= 400; }, 10000);
        switch (way) {
        case Way::LoopItem:
            RunAction(*qobject_cast<TAction*>(main->FindAction(QStringLiteral("AudioLoopItemOnce"))));
            break;
        case Way::Removed:
            list->RemoveItem(1);
            break;
        case Way::Moved:
            list->GetList()->Move(3, 1);
            break;
        case Way::Plain:
        case Way::Random:
            break;
        }
        if (!RunUntil([&] { return watch() || main->PlayControl()->PlayingPL() == nullptr; },
                      40000)) {
            state.SkipWithError("the list did not play to its end");
            return;
        }
        RunUntil([] { return false; }, 800);
        monitor.Stop();

        const std::vector<int16_t> samples = monitor.Samples();
        const std::vector<tavtest::ToneRun> runs =
            tavtest::ToneRuns(samples, tavtest::kMonitorRate, tones);
        // The runs as heard, with their start on the same clock (the recording's first samples
        // arrived as the clock started; leading silence was left out by ToneRuns).
        std::size_t lead = 0;
        while (lead < samples.size() && std::abs(samples[lead]) < 200)
            ++lead;
        qint64 at = qint64((double(lead) - double(recordedBefore)) * 1000 / tavtest::kMonitorRate);
        std::vector<std::pair<qint64, int>> heard;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const tavtest::ToneRun& run = runs[i];
            if (run.Frequency == 0) {
                if (i > 0 && i + 1 < runs.size()) gaps.push_back(run.Ms);
            } else if (run.Ms < 150) {
                wrongMs += run.Ms;
            } else if (heard.empty() || heard.back().second != run.Frequency) {
                // An item repeated by Loop Item is one item heard, as it is one item named.
                heard.emplace_back(at, run.Frequency);
            }
            at += run.Ms;
        }
        std::vector<int> heardTones, namedTones;
        for (const auto& h : heard)
            heardTones.push_back(h.second);
        for (const auto& n : named)
            namedTones.push_back(n.second);
        if (heardTones != namedTones) {
            ++mismatches;
            continue;
        }
        // The first item is the reference: the recording's own latency drops out.
        const qint64 offset = named.front().first - heard.front().first;
        for (std::size_t i = 1; i < heard.size(); ++i)
            namedMs = std::max<int>(namedMs,
                                    int(std::llabs(named[i].first - heard[i].first - offset)));
    }
    const auto mean = [](const std::vector<int>& v) {
        return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    };
    state.counters["GapMs"] = mean(gaps);
    state.counters["GapMsMax"] = gaps.empty() ? 0.0 : *std::max_element(gaps.begin(), gaps.end());
    state.counters["WrongMs"] = wrongMs;
    state.counters["NamedMs"] = namedMs;
    state.counters["Mismatch"] = mismatches;
}

#define NEXT_ITEM(way)                                                                             \
    BENCHMARK_CAPTURE(BM_NextItemAtTheSink, MCI_##way, true, Way::way)                             \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(3);                                                                           \
    BENCHMARK_CAPTURE(BM_NextItemAtTheSink, DirectShow_##way, false, Way::way)                     \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(3)

NEXT_ITEM(Plain);
NEXT_ITEM(Random);
NEXT_ITEM(LoopItem);
NEXT_ITEM(Removed);
NEXT_ITEM(Moved);

} // namespace
