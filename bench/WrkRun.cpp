#include "bench/WrkRun.h"

#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// wrk's latency with its unit ("812.00us", "1.20ms", "1.01s") in milliseconds; -1 when absent.
double LatencyMs(const QString& output, const QString& percentile) {
    // Matches a whole line holding the percentile label, then a number and its unit, as in "
    // 99%    1.20ms".
    const QRegularExpression line(QStringLiteral("^\\s*") + QRegularExpression::escape(percentile) +
                                      QStringLiteral("\\s+([0-9.]+)(us|ms|s)\\s*$"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(output);
    if (!match.hasMatch()) return -1;
    const double value = match.captured(1).toDouble();
    const QString unit = match.captured(2);
    // For example, 812.00us gives 0.812, 1.01s gives 1010, and ms values pass through unchanged.
    return unit == u"us" ? value / 1000 : unit == u"s" ? value * 1000 : value;
}

} // namespace

int FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    // If socket, bind or getsockname fails, port stays 0, so callers get 0 rather than a port
    // number.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

void RunWrk(benchmark::State& State, const QString& Url, int Connections, int Seconds) {
    QString output;
    for (auto _ : State) {
        QProcess wrk;
        QEventLoop loop;
        // Both signals end the loop, so it returns whether wrk finishes or fails to start.
        QObject::connect(&wrk, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&wrk, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        wrk.start(QStringLiteral("wrk"),
                  {QStringLiteral("-t%1").arg(std::min(Connections, 2)),
                   QStringLiteral("-c%1").arg(Connections), QStringLiteral("-d%1s").arg(Seconds),
                   QStringLiteral("--latency"), Url});
        loop.exec();
        output = QString::fromLocal8Bit(wrk.readAllStandardOutput());
        if (wrk.exitStatus() != QProcess::NormalExit || wrk.exitCode() != 0) {
            State.SkipWithError("wrk did not run (is it installed?)");
            return;
        }
    }
    const QRegularExpressionMatch rate =
        QRegularExpression(QStringLiteral("Requests/sec:\\s+([0-9.]+)")).match(output);
    // Any figure missing from the output is reported as -1.
    State.counters["requests_per_s"] = rate.hasMatch() ? rate.captured(1).toDouble() : -1;
    State.counters["p50_ms"] = LatencyMs(output, QStringLiteral("50%"));
    State.counters["p99_ms"] = LatencyMs(output, QStringLiteral("99%"));
    // Socket errors, and answers that were not 2xx (wrk counts those apart).
    QStringList problems;
    const QRegularExpressionMatch errors =
        QRegularExpression(QStringLiteral("Socket errors: (.*)")).match(output);
    if (errors.hasMatch()) problems << errors.captured(1);
    const QRegularExpressionMatch non2xx =
        QRegularExpression(QStringLiteral("Non-2xx or 3xx responses: (\\d+)")).match(output);
    if (non2xx.hasMatch()) problems << QStringLiteral("non-2xx: ") + non2xx.captured(1);
    // The label is set only when there is a problem, for example "non-2xx: 12".
    if (!problems.isEmpty()) State.SetLabel(problems.join(u"; ").toStdString());
}
