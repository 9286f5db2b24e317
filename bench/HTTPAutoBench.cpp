// The remote-control server under load from wrk over loopback, as a client that polls the play
// state sees it: a password to compare, the command handed to the GUI thread and a one-digit
// reply. Reports wrk's figures (requests per second, the 50th and 99th percentiles of the
// latency) and how many commands ran, which shows that the password was taken.
#include "bench/WrkRun.h"
#include "shell/remote/RemoteCommands.h"
#include "shell/remote/RemoteServer.h"
#include "tests/support/IdleRemoteHost.h"
#include "tests/support/NetSupport.h"
#include "tests/support/SlowClients.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <benchmark/benchmark.h>
#include <memory>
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
// however many addresses guess; refused_per_s the guesses refused unread. Meanwhile, once a second,
// a newcomer (each time another user) sends the right password: newcomers_served counts those
// served, which should be all of them, and commands the commands run, which should be as many.
void BM_HTTPAutoServerGuessingFromManyAddresses(benchmark::State& state) {
    if (!tavtest::CanRunAsAnotherUser()) {
        state.SkipWithError("guessing as another user needs root and setpriv");
        return;
    }
    const int addresses = static_cast<int>(state.range(0));
    constexpr int kSeconds = 5;
    THTTPAutoServer server;
    server.SetServerSoftware(QStringLiteral("Tavelin 5.0"));
    server.SetPort(FreeLoopbackPort());
    server.SetPassword(QStringLiteral("correct horse battery staple"));
    long long commands = 0;
    long long newcomersServed = 0;
    server.OnAction = [&](THTTPAutoServer*, HTTPAutoRequest& request) {
        ++commands;
        request.Response = QStringLiteral("1");
    };
    server.SetActive(true);
    const PasswordThrottle& guesses = server.PasswordGuesses();
    for (auto _ : state) {
        std::vector<std::unique_ptr<QProcess>> guessers;
        for (int i = 0; i < addresses; ++i) {
            guessers.push_back(std::make_unique<QProcess>());
            // curl's own numbering of the URL gives each request another password.
            const QStringList command = tavtest::CurlAsCommand(
                tavtest::kAnotherUser,
                {QStringLiteral("--interface"),
                 QStringLiteral("127.0.%1.%2").arg(1 + i / 250).arg(1 + i % 250),
                 QStringLiteral("http://127.0.0.1:%1/GetPlayState?p=guess[1-10000000]")
                     .arg(server.Port())});
            guessers.back()->setStandardOutputFile(QProcess::nullDevice());
            guessers.back()->setStandardErrorFile(QProcess::nullDevice());
            guessers.back()->start(command.first(), command.mid(1));
        }
        QElapsedTimer clock;
        clock.start();
        const long long comparedBefore = guesses.WrongCompared();
        const long long unreadBefore = guesses.RefusedUnread();
        int newcomers = 0;
        while (clock.elapsed() < kSeconds * 1000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (clock.elapsed() < (newcomers + 1) * 1000LL) continue;
            QByteArray reply;
            tavtest::CurlAs(tavtest::kAnotherUser - 1 - newcomers,
                            {QStringLiteral("http://127.0.0.1:%1/GetPlayState?p=%2")
                                 .arg(server.Port())
                                 .arg(QStringLiteral("correct%20horse%20battery%20staple"))},
                            &reply);
            ++newcomers;
            if (reply == "1") ++newcomersServed;
        }
        const double seconds = clock.elapsed() / 1000.0;
        state.counters["compared_per_s"] =
            static_cast<double>(guesses.WrongCompared() - comparedBefore) / seconds;
        state.counters["refused_per_s"] =
            static_cast<double>(guesses.RefusedUnread() - unreadBefore) / seconds;
        for (auto& guesser : guessers) {
            guesser->kill();
            guesser->waitForFinished(5000);
        }
    }
    state.counters["newcomers_served"] = static_cast<double>(newcomersServed);
    state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_HTTPAutoServerGuessingFromManyAddresses)
    ->ArgNames({"addresses"})
    ->Arg(64)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
