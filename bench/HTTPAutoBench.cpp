// The remote-control server under load from wrk over loopback, as a client that polls the play
// state sees it: a password to compare, the command handed to the GUI thread and a one-digit
// reply. Reports wrk's figures (requests per second, the 50th and 99th percentiles of the
// latency) and how many commands ran, which shows that the password was taken.
#include "bench/WrkRun.h"
#include "shell/HTTPAuto.h"
#include "shell/RemoteCommands.h"

#include <benchmark/benchmark.h>

namespace {

// The program's own commands, with nothing loaded in a player: the play state is stopped.
class IdleHost : public RemoteCommandHost {
public:
    TPlayList* PlayingPL() const override { return nullptr; }
    TPlayList* PlayingDefaultPL() override { return nullptr; }
    TPlayer* Player() override { return nullptr; }
    bool RemoteBusy() override { return false; }
    bool PlayErrorPending() override { return false; }
    void SetPlayErrorPending(bool) override {}
    bool RunRemoteAction(RemoteAction) override { return false; }
    int Volume() override { return 0; }
    void SetVolume(int) override {}
    QString RootFolder() override { return QString(); }
    void SetRootFolder(const QString&) override {}
    void QuitProgram() override {}
};

void BM_HTTPAutoServerGetPlayState(benchmark::State& state) {
    const int connections = static_cast<int>(state.range(0));
    THTTPAutoServer server;
    server.SetServerSoftware(QStringLiteral("Tavelin 5.0"));
    server.SetPort(FreeLoopbackPort());
    server.SetPassword(QStringLiteral("correct horse battery staple"));
    bool busy = false;
    server.QueryBusy = [&busy] { return busy; };
    long long commands = 0;
    IdleHost host;
    RemoteCommands remote(host);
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

} // namespace
