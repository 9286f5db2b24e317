#pragma once
// wrk over loopback for the benchmarks of the remote control: a free port, and a run of wrk
// whose figures (requests per second, the 50th and 99th percentiles of the latency) become the
// benchmark's counters. The GUI thread runs its event loop while wrk runs, so work that requests
// hand to it gets done.

#include <QString>
#include <benchmark/benchmark.h>

// A loopback port that nothing listens on at the moment of asking.
int FreeLoopbackPort();

// Runs wrk with Connections connections against Url for Seconds and reports its figures on
// State; skips with an error when wrk cannot run.
void RunWrk(benchmark::State& State, const QString& Url, int Connections, int Seconds = 5);
