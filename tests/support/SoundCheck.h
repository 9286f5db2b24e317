#pragma once
// Hearing what really came out: a recorder on the null sink's monitor of the test sound server
// ("tavelin_null.monitor") and the pitch of recorded or decoded samples.

#include <QByteArray>
#include <QProcess>
#include <cstdint>
#include <vector>

namespace tavtest {

constexpr int kMonitorRate = 44100;

// Records the monitor, mono 16-bit at kMonitorRate, from Start until Stop (or destruction).
class MonitorRecorder {
public:
    MonitorRecorder() = default;
    ~MonitorRecorder();
    // False when the recorder cannot be started (no sound server).
    bool Start();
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

// The pitch of a tone in Hz, from its zero crossings; 0 for silence.
double ToneFrequency(const std::vector<int16_t>& samples, int rate);

// Every other sample: the left channel of interleaved stereo.
std::vector<int16_t> LeftChannel(const std::vector<int16_t>& stereo);

} // namespace tavtest
