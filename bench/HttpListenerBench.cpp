// The HTTP listener under load from wrk over loopback: every request crosses to the GUI thread
// and back, as the remote control's do, with a handler that answers "1". Reports wrk's figures:
// requests per second and the 50th and 99th percentiles of the latency.
#include "platform/HttpListener.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// wrk's latency with its unit ("812.00us", "1.20ms", "1.01s") in milliseconds; -1 when absent.
double LatencyMs(const QString& output, const QString& percentile) {
    const QRegularExpression line(QStringLiteral("^\\s*") + QRegularExpression::escape(percentile) +
                                      QStringLiteral("\\s+([0-9.]+)(us|ms|s)\\s*$"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(output);
    if (!match.hasMatch()) return -1;
    const double value = match.captured(1).toDouble();
    const QString unit = match.captured(2);
    return unit == u"us" ? value / 1000 : unit == u"s" ? value * 1000 : value;
}

void BM_HttpListenerUnderWrk(benchmark::State& state) {
    const int connections = static_cast<int>(state.range(0));
    const bool viaGuiThread = state.range(1) != 0;
    HttpListener listener;
    listener.SetServerSoftware(QStringLiteral("Tavelin 5.0"));
    listener.SetPort(FreePort());
    listener.SetOnCommandGet([viaGuiThread](HttpConnectionThread& thread, const HttpRequestInfo&,
                                            HttpResponseInfo& response) {
        if (!viaGuiThread) {
            response.ContentText = "1";
            return;
        }
        auto reply = std::make_shared<QByteArray>();
        if (thread.Synchronize([reply] { *reply = "1"; })) response.ContentText = *reply;
    });
    listener.SetActive(true);
    const QString url = QStringLiteral("http://127.0.0.1:%1/GetPlayState").arg(listener.Port());
    QString output;
    for (auto _ : state) {
        QProcess wrk;
        QEventLoop loop;
        QObject::connect(&wrk, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&wrk, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        wrk.start(QStringLiteral("wrk"),
                  {QStringLiteral("-t%1").arg(std::min(connections, 2)),
                   QStringLiteral("-c%1").arg(connections), QStringLiteral("-d5s"),
                   QStringLiteral("--latency"), url});
        // The GUI thread runs its loop meanwhile, so the handler's work gets done.
        loop.exec();
        output = QString::fromLocal8Bit(wrk.readAllStandardOutput());
        if (wrk.exitStatus() != QProcess::NormalExit || wrk.exitCode() != 0) {
            state.SkipWithError("wrk did not run (is it installed?)");
            return;
        }
    }
    const QRegularExpressionMatch rate =
        QRegularExpression(QStringLiteral("Requests/sec:\\s+([0-9.]+)")).match(output);
    state.counters["requests_per_s"] = rate.hasMatch() ? rate.captured(1).toDouble() : -1;
    state.counters["p50_ms"] = LatencyMs(output, QStringLiteral("50%"));
    state.counters["p99_ms"] = LatencyMs(output, QStringLiteral("99%"));
    const QRegularExpressionMatch errors =
        QRegularExpression(QStringLiteral("Socket errors: (.*)")).match(output);
    if (errors.hasMatch()) state.SetLabel(errors.captured(1).toStdString());
}
// connections, and whether the handler's work runs on the GUI thread (as the remote control's
// does) or on the connection's thread (the listener alone).
BENCHMARK(BM_HttpListenerUnderWrk)
    ->ArgNames({"connections", "gui"})
    ->Args({64, 1})
    ->Args({1, 1})
    ->Args({64, 0})
    ->Args({1, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
