#include "PulseServer.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>
#include <signal.h>

namespace tavtest {

ScopedPulseServerAddress::ScopedPulseServerAddress(const QString& address)
    : FHad(qEnvironmentVariableIsSet("PULSE_SERVER")), FOld(qgetenv("PULSE_SERVER")) {
    qputenv("PULSE_SERVER", address.toLocal8Bit());
}

ScopedPulseServerAddress::~ScopedPulseServerAddress() {
    if (FHad)
        qputenv("PULSE_SERVER", FOld);
    else
        qunsetenv("PULSE_SERVER");
}

ScopedPulseServer::ScopedPulseServer() {
    Start();
}

void ScopedPulseServer::Start() {
    FError.clear();
    if (!FDir.isValid()) {
        FError = QStringLiteral("no temporary folder");
        return;
    }
    const QString root = FDir.path();
    QFile::setPermissions(root,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString socket = root + QStringLiteral("/native");

    // Everything the server keeps goes to the private folder, never to the user's.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), root);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), root + QStringLiteral("/pulse"));
    env.insert(QStringLiteral("PULSE_STATE_PATH"), root + QStringLiteral("/state"));
    env.remove(QStringLiteral("PULSE_SERVER"));
    FServer.setProcessEnvironment(env);
    FServer.setProcessChannelMode(QProcess::MergedChannels);
    FServer.setStandardOutputFile(root + QStringLiteral("/server.log"));
    FServer.start(
        QStringLiteral("pulseaudio"),
        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
         // Real-time scheduling under RLIMIT_RTTIME gets the server killed by the kernel on a
         // loaded machine (see scripts/pulse-env).
         QStringLiteral("--realtime=no"), QStringLiteral("--high-priority=no"),
         QStringLiteral("--load=module-null-sink sink_name=tavelin_mixer"),
         QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket});
    if (!FServer.waitForStarted(10000)) {
        FError = QStringLiteral("pulseaudio did not start: ") + FServer.errorString();
        return;
    }
    if (!FAddress)
        FAddress = std::make_unique<ScopedPulseServerAddress>(QStringLiteral("unix:") + socket);
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (RunTool(QStringLiteral("pactl"), {QStringLiteral("info")}, nullptr, 5000) == 0) return;
        if (FServer.state() == QProcess::NotRunning) break;
        QThread::msleep(100);
    }
    QFile log(root + QStringLiteral("/server.log"));
    log.open(QIODevice::ReadOnly);
    FError = QStringLiteral("the private PulseAudio server does not answer: ") +
             QString::fromLocal8Bit(log.readAll());
}

ScopedPulseServer::~ScopedPulseServer() {
    Kill();
}

void ScopedPulseServer::Kill() {
    if (FServer.state() == QProcess::NotRunning) return;
    FServer.kill();
    FServer.waitForFinished(5000);
}

void ScopedPulseServer::Halt() {
    if (FServer.state() != QProcess::NotRunning) ::kill(pid_t(FServer.processId()), SIGSTOP);
}

void ScopedPulseServer::Resume() {
    if (FServer.state() != QProcess::NotRunning) ::kill(pid_t(FServer.processId()), SIGCONT);
}

bool ScopedPulseServer::Restart() {
    Kill();
    Start();
    return Running();
}

QString ScopedPulseServer::Pactl(const QStringList& arguments) {
    QString output;
    const int code = RunTool(QStringLiteral("pactl"), arguments, &output, 10000);
    EXPECT_EQ(code, 0) << "pactl " << arguments.join(u' ').toStdString() << ": "
                       << output.toStdString();
    return code == 0 ? output : QString();
}

namespace {
std::vector<int> Numbers(const QString& text, const QRegularExpression& pattern) {
    std::vector<int> numbers;
    for (const auto& match : pattern.globalMatch(text))
        numbers.push_back(match.captured(1).toInt());
    return numbers;
}
} // namespace

// pactl prints "Volume: front-left: 65536 / 100% / 0.00 dB,   front-right: ...".
std::vector<int> ScopedPulseServer::SinkVolumes(const QString& sink) {
    static const QRegularExpression pattern(QStringLiteral(R"((\d+) / +\d+%)"));
    return Numbers(Pactl({QStringLiteral("get-sink-volume"), sink}), pattern);
}

std::vector<int> ScopedPulseServer::SinkPercents(const QString& sink) {
    static const QRegularExpression pattern(QStringLiteral(R"(\d+ / +(\d+)%)"));
    return Numbers(Pactl({QStringLiteral("get-sink-volume"), sink}), pattern);
}

bool ScopedPulseServer::SinkMuted(const QString& sink) {
    return Pactl({QStringLiteral("get-sink-mute"), sink}).contains(QStringLiteral("yes"));
}

QString ScopedPulseServer::AddNullSink(const QString& name, int channels) {
    return Pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                  QStringLiteral("sink_name=") + name,
                  QStringLiteral("channels=") + QString::number(channels)})
        .trimmed();
}

} // namespace tavtest
