#pragma once
// Hearing what really came out: a null sink of the test sound server of one's own, a recorder on
// a sink's monitor and the pitch of recorded or decoded samples.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <cstdint>
#include <vector>

namespace tavtest {

constexpr int kMonitorRate = 44100;

// A null sink of its own on the test sound server (beside "tavelin_null"), made the default of
// every sound stream this process opens while it lives: tests that run in parallel then never
// hear each other. Without a sound server Ok() is false.
class ScopedNullSink {
public:
    ScopedNullSink();
    ~ScopedNullSink();
    bool Ok() const { return !FModule.isEmpty(); }
    QString Monitor() const { return FName + QStringLiteral(".monitor"); }

private:
    QString FName;
    QString FModule;
    QByteArray FOldSink;
    bool FHadSink = false;
};

// Records a monitor source, mono 16-bit at kMonitorRate, from Start until Stop (or destruction).
class MonitorRecorder {
public:
    MonitorRecorder() = default;
    ~MonitorRecorder();
    // False when the recorder cannot be started (no sound server or no such source).
    bool Start(const QString& monitor = QStringLiteral("tavelin_null.monitor"));
    void Stop();
    // The samples recorded so far; the event loop must run for them to arrive.
    std::vector<int16_t> Samples() const;

private:
    QProcess FProcess;
    QByteArray FData;
};

// The part of Samples whose loudness stands clearly above silence, from its first to its last
// loud 10 ms block; empty when all is quiet.
std::vector<int16_t> AudiblePart(const std::vector<int16_t>& samples, int rate);

// The pitch of a tone in Hz, from its zero crossings (the median of 50 ms windows); 0 for
// silence.
double ToneFrequency(const std::vector<int16_t>& samples, int rate);

// The recording as runs of tones and silence, 10 ms at a time: each loud block is called the
// nearest of Tones by its pitch, each quiet one silence (Frequency 0). Leading and trailing
// silence is left out, and so is a short drop-out inside a tone (it makes the tone late, not
// short).
struct ToneRun {
    int Frequency = 0;
    int Ms = 0;
};
std::vector<ToneRun> ToneRuns(const std::vector<int16_t>& samples, int rate,
                              const std::vector<int>& tones);

// What was heard of a list whose items are each HalfMs of LowHz, then HalfMs of HighHz: for each
// item heard, how much of its end was missing, and the silence before the next one.
struct ListHearing {
    int Items = 0;
    std::vector<int> CutMs;
    std::vector<int> GapMs;
    QString Runs; // the runs, for a failure's message
};
ListHearing HearList(const std::vector<int16_t>& samples, int rate, int lowHz, int highHz,
                     int halfMs);

// What was heard of a list of tones, each item a tone of its own: the tone of each run long enough
// to be an item (at least BlipMs), in order, and its length; the longest silence between two runs;
// and the blips, tones heard too short to be an item.
struct ItemsHeard {
    std::vector<int> Tones;
    std::vector<int> Ms;
    int LongestGapMs = 0;
    int Blips = 0;
    QString Runs; // "500:1990 _:20 600:2000 ...", for a failure's message
};
ItemsHeard HearItems(const std::vector<int16_t>& samples, const std::vector<int>& tones,
                     int blipMs = 150);

// Every other sample: the left channel of interleaved stereo.
std::vector<int16_t> LeftChannel(const std::vector<int16_t>& stereo);

} // namespace tavtest
