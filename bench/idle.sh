#!/usr/bin/env bash
# What an idle program costs: started under Xvfb with a window manager and the project's private
# sound server, given a small play list (so the status bar's gauge has run once), then left alone.
# After it settled, for SECONDS seconds: the share of one core it used (user + system time) and
# how often its GUI thread woke (voluntary context switches), and the busiest threads.
#
# Usage: bench/idle.sh [PROGRAM [SECONDS]]      (default build/test/tavelin, 30 s)
# Needs Xvfb, openbox, xprop (x11-utils) and sox (all in scripts/packages.txt).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/test/tavelin}
seconds=${2:-30}

work=$(mktemp -d)
# shellcheck source=xvfb.sh
source "$root/bench/xvfb.sh"
start_xvfb idle
wm="" program_pid=""
# shellcheck source=../scripts/pulse-env
source "$root/scripts/pulse-env"
cleanup() {
  [[ -z $program_pid ]] || kill "$program_pid" 2>/dev/null || true
  [[ -z $wm ]] || kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  pulse_stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
wait_for_xvfb
export DISPLAY=$display
openbox >/dev/null 2>&1 &
wm=$!
pulse_start >/dev/null

export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
mkdir -p "$work/media"
{
  echo "#EXTM3U"
  for i in 1 2 3; do
    sox -n -r 44100 -c 2 "$work/media/$i.wav" synth 1 sine 440 2>/dev/null
    echo "$work/media/$i.wav"
  done
} >"$work/list.m3u"

"$program" "$work/list.m3u" >"$work/program.log" 2>&1 &
program_pid=$!
# Let it start, load the list and settle (a first start may show its welcome screen: idle too).
sleep 8

ticks() { awk '{ print $14 + $15 }' "/proc/$program_pid/stat"; }
wakes() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$program_pid/task/$program_pid/status"; }
thread_ticks() {
  for task in /proc/$program_pid/task/*; do
    echo "${task##*/} $(cat "$task/comm") $(awk '{ print $14 + $15 }' "$task/stat")"
  done
}
t0=$(ticks) w0=$(wakes)
thread_ticks >"$work/threads.0"
sleep "$seconds"
t1=$(ticks) w1=$(wakes)
thread_ticks >"$work/threads.1"
hz=$(getconf CLK_TCK)
awk -v s="$seconds" -v t="$((t1 - t0))" -v hz="$hz" -v w="$((w1 - w0))" 'BEGIN {
  printf "idle for %d s: cpu %.2f %% of a core, GUI thread woke %.1f times a second\n",
         s, 100 * t / hz / s, w / s }'
echo "busiest threads (cpu ticks of 1/$hz s while idle):"
join "$work/threads.0" "$work/threads.1" | awk -v main="$program_pid" '{ printf "  %s%s %d\n", $2, ($1 == main ? " (GUI)" : ""), $5 - $3 }' |
  sort -k2 -n -r | head -5
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
