// The remote-control server under load from wrk over loopback, as a client that polls the play
// state sees it: a password to compare, the command handed to the GUI thread and a one-digit
// reply. Reports wrk's figures (requests per second, the 50th and 99th percentiles of the
// latency) and how many commands ran, which shows that the password was taken.
#include "bench/WrkRun.h"
#include "shell/remote/RemoteCommands.h"
#include "shell/remote/RemoteServer.h"
#include "tests/support/IdleRemoteHost.h"
#include "tests/support/SlowClients.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <benchmark/benchmark.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

void BM_HTTPAutoServerGetPlayState(benchmark::State& state) {
    const int connections = static_cast<int>(state.range(0));
    THTTPAutoServer server;
    server.SetServerSoftware(QStringLiteral("Tavelin 5.0"));
    server.SetPort(FreeLoopbackPort());
    server.SetPassword(QStringLiteral("correct horse battery staple"));
    bool busy = false;
    server.QueryBusy = [&busy] { return busy; };
    long long commands = 0;
    // The program's own commands, with nothing loaded in a player: the play state is stopped.
    // No window, so a command of the menus is not available.
    tavtest::IdleRemoteHost host;
    CommandTable noCommands([] { return false; });
    RemoteCommands remote(host, noCommands);
    server.OnAction = [&](THTTPAutoServer*, HTTPAutoRequest& request) {
        ++commands;
        remote.Execute(request);
    };
    server.SetActive(true);
    RunWrk(state,
           QStringLiteral("http://127.0.0.1:%1/GetPlayState?p=correct+horse+battery+staple")
               .arg(server.Port()),
           connections);
    state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_HTTPAutoServerGetPlayState)
    ->ArgNames({"connections"})
    ->Arg(64)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// A client that polls the play state, one request at a time, while a thousand clients each send
// a byte a second and connect again whenever they are closed (a slow-read attack). The goal: its
// requests take well under 100 ms. The counters are wrk's for the one polling client, and how many
// connections the slow clients made meanwhile (the listener closing them at the headers'
// deadline or pushing them out).
void BM_HTTPAutoServerUnderSlowClients(benchmark::State& state) {
    const int slowCount = static_cast<int>(state.range(0));
    RaiseOpenFileLimit(4 * slowCount);
    THTTPAutoServer server;
    server.SetServerSoftware(QStringLiteral("Tavelin 5.0"));
    server.SetPort(FreeLoopbackPort());
    // The program's own commands, with nothing loaded in a player: the play state is stopped.
    // No window, so a command of the menus is not available.
    tavtest::IdleRemoteHost host;
    CommandTable noCommands([] { return false; });
    RemoteCommands remote(host, noCommands);
    server.OnAction = [&](THTTPAutoServer*, HTTPAutoRequest& request) { remote.Execute(request); };
    server.SetActive(true);
    SlowClients slow(server.Port(), slowCount, "GET /GetPlayState HTTP/1.1\r\nX-Slow: ", 1000);
    QElapsedTimer settle;
    settle.start();
    while (slow.Connected() < slowCount && settle.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    state.counters["slow_connected"] = slow.Connected();
    RunWrk(state, QStringLiteral("http://127.0.0.1:%1/GetPlayState").arg(server.Port()), 1);
    state.counters["slow_connections_made"] = static_cast<double>(slow.Connections());
}
BENCHMARK(BM_HTTPAutoServerUnderSlowClients)
    ->ArgNames({"slow_clients"})
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// Password guessing from many loopback addresses at once, by another user than the one running
// the server (when the benchmark runs as root; the server's own user is never throttled, so the
// figures would mean nothing otherwise). Each address runs one curl that asks for a new wrong
// password as soon as the last was refused. compared_per_s is the wrong passwords the server
// compared per second, which the throttle holds near its budget (10 a second after the first 10)
// however many addresses guess; refused_per_s the guesses refused unread; no command may run.
void BM_HTTPAutoServerGuessingFromManyAddresses(benchmark::State& state) {
    if (::geteuid() != 0) {
        state.SkipWithError("guessing as another user needs root");
        return;
    }
    const int addresses = static_cast<int>(state.range(0));
    constexpr int kSeconds = 5;
    THTTPAutoServer server;
    server.SetServerSoftware(QStringLiteral("Tavelin 5.0"));
    server.SetPort(FreeLoopbackPort());
    server.SetPassword(QStringLiteral("correct horse battery staple"));
    long long commands = 0;
    server.OnAction = [&](THTTPAutoServer*, HTTPAutoRequest&) { ++commands; };
    server.SetActive(true);
    const PasswordThrottle& guesses = server.PasswordGuesses();
    double seconds = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<QProcess>> guessers;
        for (int i = 0; i < addresses; ++i) {
            guessers.push_back(std::make_unique<QProcess>());
            // curl's own numbering of the URL gives each request another password.
            guessers.back()->start(
                QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                 QStringLiteral("--clear-groups"), QStringLiteral("curl"), QStringLiteral("-s"),
                 QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("--interface"),
                 QStringLiteral("127.0.%1.%2").arg(1 + i / 250).arg(1 + i % 250),
                 QStringLiteral("http://127.0.0.1:%1/GetPlayState?p=guess[1-10000000]")
                     .arg(server.Port())});
        }
        QElapsedTimer clock;
        clock.start();
        const long long comparedBefore = guesses.WrongCompared();
        const long long unreadBefore = guesses.RefusedUnread();
        while (clock.elapsed() < kSeconds * 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        seconds = clock.elapsed() / 1000.0;
        state.counters["compared_per_s"] =
            static_cast<double>(guesses.WrongCompared() - comparedBefore) / seconds;
        state.counters["refused_per_s"] =
            static_cast<double>(guesses.RefusedUnread() - unreadBefore) / seconds;
        for (auto& guesser : guessers) {
            guesser->kill();
            guesser->waitForFinished(5000);
        }
    }
    state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_HTTPAutoServerGuessingFromManyAddresses)
    ->ArgNames({"addresses"})
    ->Arg(64)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
