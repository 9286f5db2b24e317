#!/usr/bin/env bash
# The program's start as a user sees it, under Xvfb: the time from exec to the moment the main
# window is mapped, and the resident memory five seconds after it showed. One warm-up run, then
# RUNS measured runs; prints every figure and the medians.
#
# Usage: bench/startup.sh [PROGRAM [RUNS]]      (default build/test/tavelin, 11 runs)
# Any other program can be measured the same way: TITLE names the window to wait for
# (default "Tavelin"), e.g. TITLE=Foo bench/startup.sh /usr/bin/foo.
#
# Each run has its own runtime folder (so no run finds another's instance) and shares one
# settings folder, made by the warm-up, so that every measured run is a start with settings.
# Needs Xvfb, xev and xprop (x11-utils).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/test/tavelin}
runs=${2:-11}
title=${TITLE:-Tavelin}

work=$(mktemp -d)
display=""
for _ in $(seq 50); do
  n=$((RANDOM % 850 + 120))
  if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then display=:$n; break; fi
done
[[ -n $display ]] || { echo "startup: no free display" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
program_pid=""
cleanup() {
  [[ -z $program_pid ]] || kill "$program_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do xprop -display "$display" -root >/dev/null 2>&1 && break; sleep 0.05; done

export DISPLAY=$display
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"

# One start: prints "<milliseconds to the main window> <resident kB five seconds later>".
measure() {
  local run=$1 fifo=$work/events.$1 runtime=$work/runtime.$1
  mkdir -m 700 -p "$runtime"
  mkfifo "$fifo"
  stdbuf -oL xev -root -event substructure >"$fifo" 2>/dev/null &
  local xev=$!
  exec 3<"$fifo"
  # xev must be listening before the program starts; it prints nothing until then.
  sleep 0.3
  local start end pid window name
  start=$(date +%s%N)
  XDG_RUNTIME_DIR=$runtime "$program" >/dev/null 2>&1 &
  pid=$!
  program_pid=$pid
  end=""
  local waiting=""
  while IFS= read -r -t 30 line <&3; do
    if [[ $line == MapNotify* ]]; then waiting=1; continue; fi
    if [[ -n $waiting && $line =~ window\ (0x[0-9a-f]+) ]]; then
      local now
      now=$(date +%s%N)
      waiting=""
      window=${BASH_REMATCH[1]}
      name=$(xprop -id "$window" WM_NAME 2>/dev/null | sed -n 's/^WM_NAME([^)]*) = "\(.*\)"$/\1/p') || name=""
      if [[ $name == "$title" ]]; then end=$now; break; fi
    fi
  done
  kill "$xev" 2>/dev/null || true
  exec 3<&-
  [[ -n $end ]] || { kill "$pid" 2>/dev/null; echo "startup: run $run: no window \"$title\"" >&2; return 1; }
  sleep 5
  local rss
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$(((end - start) / 1000000)) $rss"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

measure warmup >/dev/null
times=()
rsses=()
for i in $(seq "$runs"); do
  read -r ms kb < <(measure "$i")
  echo "run $i: ${ms} ms to the main window, ${kb} kB resident"
  times+=("$ms")
  rsses+=("$kb")
done
echo "median: $(printf '%s\n' "${times[@]}" | median) ms to the main window," \
  "$(( $(printf '%s\n' "${rsses[@]}" | median) / 1024 )) MB resident after five seconds"
