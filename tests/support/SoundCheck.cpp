#include "tests/support/SoundCheck.h"

#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QObject>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavtest {

namespace {

constexpr int kLoudRms = 500; // a tone at half scale is near 11000; the null sink's silence is 0

double Rms(const int16_t* samples, std::size_t count) {
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return count ? std::sqrt(sum / static_cast<double>(count)) : 0;
}

} // namespace

ScopedNullSink::ScopedNullSink()
    : FName(QStringLiteral("tavelin_null_%1").arg(QCoreApplication::applicationPid())) {
    QString output;
    if (RunTool(QStringLiteral("pactl"),
                {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                 QStringLiteral("sink_name=") + FName},
                &output, 10000) != 0)
        return;
    FModule = output.trimmed();
    FHadSink = qEnvironmentVariableIsSet("PULSE_SINK");
    FOldSink = qgetenv("PULSE_SINK");
    qputenv("PULSE_SINK", FName.toUtf8());
}

ScopedNullSink::~ScopedNullSink() {
    if (!Ok()) return;
    if (FHadSink)
        qputenv("PULSE_SINK", FOldSink);
    else
        qunsetenv("PULSE_SINK");
    RunTool(QStringLiteral("pactl"), {QStringLiteral("unload-module"), FModule}, nullptr, 10000);
}

MonitorRecorder::~MonitorRecorder() {
    Stop();
}

bool MonitorRecorder::Start(const QString& monitor) {
    QObject::connect(&FProcess, &QProcess::readyReadStandardOutput,
                     [this] { FData += FProcess.readAllStandardOutput(); });
    FProcess.start(QStringLiteral("parec"),
                   {QStringLiteral("--device=") + monitor, QStringLiteral("--raw"),
                    QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                    QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
    if (!FProcess.waitForStarted(5000)) return false;
    // parec ends at once when it cannot reach the server or the monitor.
    return !FProcess.waitForFinished(300);
}

void MonitorRecorder::Stop() {
    if (FProcess.state() == QProcess::NotRunning) return;
    FData += FProcess.readAllStandardOutput();
    FProcess.terminate();
    if (!FProcess.waitForFinished(3000)) {
        FProcess.kill();
        FProcess.waitForFinished(3000);
    }
    FData += FProcess.readAllStandardOutput();
}

std::vector<int16_t> MonitorRecorder::Samples() const {
    std::vector<int16_t> samples(static_cast<std::size_t>(FData.size()) / 2);
    if (!samples.empty()) std::memcpy(samples.data(), FData.constData(), samples.size() * 2);
    return samples;
}

std::vector<int16_t> AudiblePart(const std::vector<int16_t>& samples, int rate) {
    const std::size_t block = static_cast<std::size_t>(rate / 100);
    std::size_t first = samples.size(), last = 0;
    for (std::size_t start = 0; start + block <= samples.size(); start += block) {
        if (Rms(samples.data() + start, block) > kLoudRms) {
            first = std::min(first, start);
            last = start + block;
        }
    }
    if (first >= last) return {};
    return std::vector<int16_t>(samples.begin() + static_cast<std::ptrdiff_t>(first),
                                samples.begin() + static_cast<std::ptrdiff_t>(last));
}

namespace {

// Rising crossings through a small band around zero, so that noise does not count twice.
double CrossingFrequency(const int16_t* samples, std::size_t count, int rate) {
    constexpr int kBand = 200;
    int crossings = 0;
    std::ptrdiff_t first = -1, last = -1;
    bool low = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (samples[i] < -kBand) {
            low = true;
        } else if (low && samples[i] > kBand) {
            low = false;
            if (first < 0)
                first = static_cast<std::ptrdiff_t>(i);
            else
                ++crossings;
            last = static_cast<std::ptrdiff_t>(i);
        }
    }
    if (crossings == 0) return 0;
    return crossings * static_cast<double>(rate) / static_cast<double>(last - first);
}

} // namespace

double ToneFrequency(const std::vector<int16_t>& samples, int rate) {
    // The median over 50 ms windows: a drop-out of the sound server under load then spoils a
    // window or two instead of the whole measure.
    const std::size_t window = static_cast<std::size_t>(rate / 20);
    std::vector<double> pitches;
    for (std::size_t start = 0; start + window <= samples.size(); start += window)
        if (Rms(samples.data() + start, window) > kLoudRms)
            pitches.push_back(CrossingFrequency(samples.data() + start, window, rate));
    if (pitches.empty()) return CrossingFrequency(samples.data(), samples.size(), rate);
    std::nth_element(pitches.begin(),
                     pitches.begin() + static_cast<std::ptrdiff_t>(pitches.size() / 2),
                     pitches.end());
    return pitches[pitches.size() / 2];
}

std::vector<int16_t> LeftChannel(const std::vector<int16_t>& stereo) {
    std::vector<int16_t> left;
    left.reserve(stereo.size() / 2);
    for (std::size_t i = 0; i < stereo.size(); i += 2)
        left.push_back(stereo[i]);
    return left;
}

} // namespace tavtest

namespace tavtest {

std::vector<ToneRun> ToneRuns(const std::vector<int16_t>& samples, int rate,
                              const std::vector<int>& tones) {
    const std::size_t block = static_cast<std::size_t>(rate / 100);
    std::vector<ToneRun> runs;
    const auto add = [&runs](int frequency, int ms) {
        if (!runs.empty() && runs.back().Frequency == frequency)
            runs.back().Ms += ms;
        else
            runs.push_back({frequency, ms});
    };
    for (std::size_t start = 0; start + block <= samples.size(); start += block) {
        int kind = 0;
        if (Rms(samples.data() + start, block) > kLoudRms) {
            // Zero crossings of the block, both ways, over the span from the first to the last:
            // enough for a tone's pitch in 10 ms, also where the tone fills only part of the
            // block (it begins or ends inside it). Samples near zero do not count, so that the
            // silence beside a tone adds no crossings.
            constexpr int kNearZero = 100;
            int crossings = 0;
            std::ptrdiff_t first = -1, last = -1;
            int sign = 0;
            for (std::size_t i = start; i < start + block; ++i) {
                if (std::abs(samples[i]) < kNearZero) continue;
                const int now = samples[i] < 0 ? -1 : 1;
                if (sign != 0 && now != sign) {
                    ++crossings;
                    if (first < 0) first = std::ptrdiff_t(i);
                    last = std::ptrdiff_t(i);
                }
                sign = now;
            }
            // Too little of a tone to tell its pitch: it belongs to the sound beside it (below).
            kind = -1;
            if (crossings >= 3 && last > first) {
                const double pitch = (crossings - 1) * double(rate) / double(last - first) / 2;
                kind = tones.empty() ? 1 : tones.front();
                for (int tone : tones)
                    if (std::abs(pitch - tone) < std::abs(pitch - kind)) kind = tone;
            }
        }
        add(kind, 10);
    }
    // A sound whose pitch could not be told is the tone before it, or after a silence the tone
    // after it (a tone that begins at the very end of a block).
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].Frequency != -1) continue;
        if (i > 0 && runs[i - 1].Frequency > 0)
            runs[i].Frequency = runs[i - 1].Frequency;
        else if (i + 1 < runs.size() && runs[i + 1].Frequency > 0)
            runs[i].Frequency = runs[i + 1].Frequency;
        else
            runs[i].Frequency = tones.empty() ? 1 : tones.front();
    }
    {
        std::vector<ToneRun> same;
        for (const ToneRun& run : runs) {
            if (!same.empty() && same.back().Frequency == run.Frequency)
                same.back().Ms += run.Ms;
            else
                same.push_back(run);
        }
        runs = std::move(same);
    }
    // A block that straddles two tones, or a click, makes a run of 10 ms: it joins its
    // neighbours' time instead of standing for a tone of its own.
    std::vector<ToneRun> merged;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].Ms <= 10 && runs[i].Frequency != 0 && i > 0 && i + 1 < runs.size() &&
            runs[i - 1].Frequency != 0) {
            merged.back().Ms += runs[i].Ms;
            continue;
        }
        if (!merged.empty() && merged.back().Frequency == runs[i].Frequency)
            merged.back().Ms += runs[i].Ms;
        else
            merged.push_back(runs[i]);
    }
    // A short silence between two runs of the same tone is a drop-out of the sound server on a
    // busy machine: the sound after it is late, not lost, so the two runs are one.
    std::vector<ToneRun> joined;
    for (std::size_t i = 0; i < merged.size(); ++i) {
        if (merged[i].Frequency == 0 && merged[i].Ms < 60 && !joined.empty() &&
            i + 1 < merged.size() && joined.back().Frequency != 0 &&
            joined.back().Frequency == merged[i + 1].Frequency) {
            joined.back().Ms += merged[i + 1].Ms;
            ++i;
            continue;
        }
        joined.push_back(merged[i]);
    }
    merged = std::move(joined);
    while (!merged.empty() && merged.front().Frequency == 0)
        merged.erase(merged.begin());
    while (!merged.empty() && merged.back().Frequency == 0)
        merged.pop_back();
    return merged;
}

ListHearing HearList(const std::vector<int16_t>& samples, int rate, int lowHz, int highHz,
                     int halfMs) {
    ListHearing hearing;
    const std::vector<ToneRun> runs = ToneRuns(samples, rate, {lowHz, highHz});
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].Frequency != highHz) continue;
        ++hearing.Items;
        hearing.CutMs.push_back(std::max(0, halfMs - runs[i].Ms));
        // Silence, then the next item's low half.
        if (i + 1 < runs.size() && runs[i + 1].Frequency == lowHz)
            hearing.GapMs.push_back(0);
        else if (i + 2 < runs.size() && runs[i + 1].Frequency == 0 &&
                 runs[i + 2].Frequency == lowHz)
            hearing.GapMs.push_back(runs[i + 1].Ms);
    }
    for (const ToneRun& run : runs)
        hearing.Runs +=
            (run.Frequency == 0 ? QStringLiteral("silence") : QString::number(run.Frequency)) +
            u':' + QString::number(run.Ms) + u' ';
    return hearing;
}

ItemsHeard HearItems(const std::vector<int16_t>& samples, const std::vector<int>& tones,
                     int blipMs) {
    ItemsHeard heard;
    const std::vector<ToneRun> runs = ToneRuns(samples, kMonitorRate, tones);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const ToneRun& run = runs[i];
        heard.Runs += (run.Frequency == 0 ? QStringLiteral("_") : QString::number(run.Frequency)) +
                      u':' + QString::number(run.Ms) + u' ';
        if (run.Frequency == 0) {
            if (i > 0 && i + 1 < runs.size())
                heard.LongestGapMs = std::max(heard.LongestGapMs, run.Ms);
            continue;
        }
        if (run.Ms < blipMs) {
            ++heard.Blips;
            continue;
        }
        heard.Tones.push_back(run.Frequency);
        heard.Ms.push_back(run.Ms);
    }
    return heard;
}

} // namespace tavtest
