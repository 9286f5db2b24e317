// The HTTP listener under load from wrk over loopback: every request crosses to the GUI thread
// and back, as the remote control's do, with a handler that answers "1". Reports wrk's figures:
// requests per second and the 50th and 99th percentiles of the latency.
#include "bench/WrkRun.h"
#include "platform/network/HttpListener.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

void BM_HttpListenerUnderWrk(benchmark::State& state) {
    const int connections = static_cast<int>(state.range(0));
    const bool viaGuiThread = state.range(1) != 0;
    HttpListener listener;
    listener.SetServerSoftware(QStringLiteral("Tavelin 5.0"));
    listener.SetPort(FreeLoopbackPort());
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
    RunWrk(state, QStringLiteral("http://127.0.0.1:%1/GetPlayState").arg(listener.Port()),
           connections);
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
