#!/usr/bin/env bash
# The first play of a run (bench/FirstPlayBench.cpp), each in a process of its own: from the play
# list's Play to the first buffer handed to the sound server, on both file back ends. One warm-up
# run, then RUNS measured runs; prints every figure, the medians and the load average.
# GStreamer's registry is kept in a file shared by the runs, as a user's cache keeps it; without
# it each run would first rebuild the registry.
#
# Needs a sound server; run as
#   bash -c 'source scripts/pulse-env && pulse_start && trap pulse_stop EXIT &&
#            bench/firstplay.sh [BENCH [RUNS]]'      (default build/test/bench/tavelin_bench, 11)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${1:-$root/build/test/bench/tavelin_bench}
runs=${2:-11}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export GST_REGISTRY=$work/registry.bin

# Milliseconds of the one iteration of Case, from the benchmark's JSON.
once() {
  "$bench" --benchmark_filter="FirstPlayAfterStart/$1/" --benchmark_format=json 2>/dev/null |
    python3 -c 'import json, sys
b = json.load(sys.stdin)["benchmarks"]
if not b or b[0].get("error_occurred"): sys.exit("firstplay: " + (b[0].get("error_message", "no result") if b else "no result"))
print("%.1f" % b[0]["real_time"])'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

once DirectShow >/dev/null
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for kind in DirectShow MCI; do
  figures=()
  for i in $(seq "$runs"); do figures+=("$(once "$kind")"); done
  echo "$kind: ${figures[*]} ms"
  echo "  median of $runs runs: $(printf '%s\n' "${figures[@]}" | median) ms"
done
echo "load average before: $load_before, after: $(cut -d' ' -f1-3 /proc/loadavg)"
