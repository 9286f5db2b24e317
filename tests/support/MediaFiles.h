#pragma once
// Media files made by the tests (sox, gst-launch-1.0, a MIDI file written here) and a listener
// on the test sound server's null sink.

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tavtest {

// A sine tone as a WAV file (stereo, 44.1 kHz). Answers Path, or "" when sox failed.
QString MakeWav(const QString& Path, double Seconds, int Frequency = 440);
// HalfSeconds of Low, then HalfSeconds of High: the end of the file is heard by its pitch.
QString MakeTwoToneWav(const QString& Path, double HalfSeconds, int Low = 300, int High = 1200);
// A media file of the kind Extension ("wav", "mp3", "avi", "mid", ...), about one second long,
// written to Folder/<Stem>.<Extension>. Answers its path, or "" when this machine has no way
// to make that kind.
QString MakeMediaFile(const QString& Folder, const QString& Extension,
                      const QString& Stem = QStringLiteral("media"));
// A Standard MIDI File of about Seconds, and the same wrapped as RIFF RMID.
QByteArray MidiFileBytes(double Seconds);
QByteArray RmiFileBytes(double Seconds);
bool WriteFile(const QString& Path, const QByteArray& Bytes);

// True when the test sound server with the null sink "tavelin_null" answers.
bool NullSinkAvailable();

// True when this run must have the test sound server (TAVELIN_REQUIRE_SOUND=1, as scripts/test
// and so CI set it): a sound test that cannot find it fails instead of skipping, because a skip
// counts as a pass.
bool SoundRequired();

// Ends the running test or SetUp when the null sink "tavelin_null" is missing: as a failure when
// sound is required, else as a skip.
#define TAVTEST_NEED_NULL_SINK()                                                                   \
    do {                                                                                           \
        if (!::tavtest::NullSinkAvailable()) {                                                     \
            if (::tavtest::SoundRequired())                                                        \
                GTEST_FAIL() << "the test sound server with the null sink tavelin_null is not "    \
                                "running, and this run requires it";                               \
            GTEST_SKIP()                                                                           \
                << "the test sound server with the null sink tavelin_null is not running";         \
        }                                                                                          \
    } while (false)

// While it lives, the process's sound goes to a null sink of its own (through PULSE_SINK), whose
// monitor it records; it tells how loud a span of it was. Make it before the player opens.
class SinkMonitor {
public:
    SinkMonitor();
    ~SinkMonitor();
    bool Started() const { return FStarted; }
    // Milliseconds since the recording began.
    qint64 Now() const { return FClock.elapsed(); }
    // Largest absolute sample (0..32767) received in the last Ms milliseconds.
    int PeakOfLast(int Ms);

private:
    void Read();
    std::unique_ptr<QProcess> FProcess;
    QElapsedTimer FClock;
    struct Chunk {
        qint64 Time;
        int Peak;
    };
    std::vector<Chunk> FChunks;
    QByteArray FPending;
    QString FSinkName;
    QString FModule;
    bool FStarted = false;
};

} // namespace tavtest
