#pragma once
// A private PulseAudio server for one test: its own runtime folder, one null sink
// "tavelin_mixer" (stereo) as the default, reached through PULSE_SERVER while it lives. Tests that
// change the default sink's volume, mute or the default itself use it, so that they disturb
// neither each other nor other tests that play sound on the shared server.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace tavtest {

// While it lives, PULSE_SERVER names Address: what libpulse and pactl connect to.
class ScopedPulseServerAddress {
public:
    explicit ScopedPulseServerAddress(const QString& address);
    ~ScopedPulseServerAddress();
    ScopedPulseServerAddress(const ScopedPulseServerAddress&) = delete;
    ScopedPulseServerAddress& operator=(const ScopedPulseServerAddress&) = delete;

private:
    bool FHad;
    QByteArray FOld;
};

class ScopedPulseServer {
public:
    ScopedPulseServer();
    ~ScopedPulseServer();
    ScopedPulseServer(const ScopedPulseServer&) = delete;
    ScopedPulseServer& operator=(const ScopedPulseServer&) = delete;

    // True when the server answers; the reason otherwise.
    bool Running() const { return FError.isEmpty(); }
    QString Error() const { return FError; }

    // Runs pactl against this server; answers its output, or fails the test and answers "".
    QString Pactl(const QStringList& arguments);
    // The sink's volume per channel in the server's raw units (65536 = 100 %).
    std::vector<int> SinkVolumes(const QString& sink = QStringLiteral("@DEFAULT_SINK@"));
    std::vector<int> SinkPercents(const QString& sink = QStringLiteral("@DEFAULT_SINK@"));
    bool SinkMuted(const QString& sink = QStringLiteral("@DEFAULT_SINK@"));
    // Adds a null sink with that many channels; answers the module's index.
    QString AddNullSink(const QString& name, int channels);

    // Kill, Halt, Resume and Restart act on this server alone, by the pid of the process this
    // object started; the shared server of the test run is never touched.
    // Ends the server at once, as a crash would.
    void Kill();
    // Halts the server (SIGSTOP) as a hung one would stand, and lets it go on again.
    void Halt();
    void Resume();
    // Kills the server and starts it again at the same address, as after a crash or an update;
    // answers whether it answers again.
    bool Restart();

private:
    void Start();

    QTemporaryDir FDir;
    QProcess FServer;
    QString FError;
    std::unique_ptr<ScopedPulseServerAddress> FAddress;
};

} // namespace tavtest
