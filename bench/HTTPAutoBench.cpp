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

#include <benchmark/benchmark.h>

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

// Password guessing from one address, as fast as 64 connections can ask: requests_per_s is the
// refusals per second (before the throttle: some 45,000). The throttle holds refusals back, so
// wrk also counts time-outs (in the label); no command may run.
void BM_HTTPAutoServerWrongPasswords(benchmark::State& state) {
    THTTPAutoServer server;
    server.SetServerSoftware(QStringLiteral("Tavelin 5.0"));
    server.SetPort(FreeLoopbackPort());
    server.SetPassword(QStringLiteral("correct horse battery staple"));
    long long commands = 0;
    server.OnAction = [&](THTTPAutoServer*, HTTPAutoRequest&) { ++commands; };
    server.SetActive(true);
    RunWrk(state, QStringLiteral("http://127.0.0.1:%1/GetPlayState?p=guess").arg(server.Port()),
           static_cast<int>(state.range(0)), 10);
    state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_HTTPAutoServerWrongPasswords)
    ->ArgNames({"connections"})
    ->Arg(64)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
