#!/usr/bin/env bash
# The program's start as a user sees it, under Xvfb, in four figures:
#  - start-up: from exec to the moment the main window is mapped;
#  - idle memory: resident and proportional set three seconds after the window showed;
#  - second start: a later start without parameters, handing over to the running program, from
#    exec to exit (wall time, and its peak resident set from /usr/bin/time);
#  - a 5,000-entry M3U handed over: the later start "PROGRAM list.m3u" from exec to exit (the
#    running program acknowledges once the list holds every entry), the moment the list view
#    first painted its 5,000 rows (the running program appends each view's paint with a new
#    number of rows to the file named by TAVELIN_PAINT_REPORT), and the resident set three
#    seconds later with that list shown.
# It also times /usr/bin/true the same way as the second start: the floor that starting any
# process costs on this machine.
# One warm-up run, then RUNS measured runs; prints every figure, the medians and the load average.
#
# Usage: bench/startup.sh [PROGRAM[=TITLE]...] [RUNS]   (default build/test/tavelin, 11 runs)
# Several programs are measured in turn within each run (interleaved, so that a change of the
# machine's load weighs on all alike), each with its own medians: two builds of this program, or
# this program beside a peer player, e.g.
#   bench/startup.sh build/test/tavelin /tmp/old/build/dev/tavelin /usr/bin/audacious=Audacious
# TITLE names the window to wait for (default "Tavelin"). A peer that reports no paint shows "-"
# there, and its hand-over is the time its later start takes to hand the list over and end.
#
# Each run has its own runtime folder (so no run finds another's instance) and starts from a copy
# of the settings the warm-up made, so that every measured run is a start with settings and no
# run inherits the list another loaded. Needs Xvfb, xev, xprop (x11-utils), sox, perl and
# /usr/bin/time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
args=("$@")
runs=11
if ((${#args[@]} > 0)) && [[ ${args[-1]} =~ ^[0-9]+$ ]]; then
  runs=${args[-1]}
  unset 'args[-1]'
fi
((${#args[@]})) || args=("$root/build/test/tavelin")
programs=() titles=()
for a in "${args[@]}"; do
  if [[ $a == *=* ]]; then programs+=("${a%%=*}") titles+=("${a#*=}"); else programs+=("$a") titles+=("${TITLE:-Tavelin}"); fi
done
program="" title=""

work=$(mktemp -d)
# shellcheck source=xvfb.sh
source "$root/bench/xvfb.sh"
start_xvfb startup
program_pid=""
cleanup() {
  [[ -z $program_pid ]] || kill "$program_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
wait_for_xvfb

export DISPLAY=$display
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$work/config.warm"

# The play list of 5,000 entries, each a short sound file of its own name.
mkdir -p "$work/media"
sox -n -r 44100 -c 2 "$work/media/0.wav" trim 0 0.2 2>/dev/null
# One process makes the links: a process start of its own for each would take minutes on a busy
# machine.
perl -e 'for (1 .. 4999) { link("$ARGV[0]/0.wav", "$ARGV[0]/$_.wav") or die "$!\n" }' "$work/media"
{
  echo "#EXTM3U"
  for i in $(seq 0 4999); do echo "$work/media/$i.wav"; done
} >"$work/list.m3u"

now() { date +%s%N; }
ms() { echo $((($2 - $1) / 1000000)); }
# Resident and proportional set of a process, in kB.
memory() { awk '/^Rss:/ { r = $2 } /^Pss:/ { p = $2 } END { print r, p }' "/proc/$1/smaps_rollup"; }

# Starts the program as a first start and waits for its main window; sets start_ms and
# program_pid. Settings: the folder to use as XDG_CONFIG_HOME.
start_program() {
  local run=$1 settings=$2 fifo=$work/events.$1
  export XDG_CONFIG_HOME=$settings XDG_RUNTIME_DIR=$work/runtime.$run
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  mkfifo "$fifo"
  stdbuf -oL xev -root -event substructure >"$fifo" 2>/dev/null &
  local xev=$!
  exec 3<"$fifo"
  # xev must be listening before the program starts; it prints nothing until then.
  sleep 0.3
  local start end window name waiting=""
  start=$(now)
  TAVELIN_PAINT_REPORT=$work/painted.$run "$program" >/dev/null 2>&1 &
  program_pid=$!
  end=""
  while IFS= read -r -t 30 line <&3; do
    if [[ $line == MapNotify* ]]; then waiting=1; continue; fi
    if [[ -n $waiting && $line =~ window\ (0x[0-9a-f]+) ]]; then
      local seen
      seen=$(now)
      waiting=""
      window=${BASH_REMATCH[1]}
      name=$(xprop -id "$window" WM_NAME 2>/dev/null | sed -n 's/^WM_NAME([^)]*) = "\(.*\)"$/\1/p') || name=""
      if [[ $name == "$title" ]]; then end=$seen; break; fi
    fi
  done
  kill "$xev" 2>/dev/null || true
  exec 3<&-
  [[ -n $end ]] || { echo "startup: run $run: no window \"$title\"" >&2; return 1; }
  start_ms=$(ms "$start" "$end")
}

stop_program() {
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
}

# A later start with Arguments; sets later_ms and later_kb (its peak resident set), and
# later_start_ns and later_end_ns (when it was started and when it ended).
later_start() {
  local start end
  start=$(now)
  /usr/bin/time -f %M -o "$work/time" "$program" "$@" >/dev/null 2>&1
  end=$(now)
  later_ms=$(ms "$start" "$end")
  later_kb=$(cat "$work/time")
  later_start_ns=$start later_end_ns=$end
}

# When the running program's views first painted Rows rows after Since (nanoseconds), from the
# paint report of run Run; waits up to five seconds for it, and prints nothing without it.
painted_at() {
  local run=$1 rows=$2 since=$3 at
  for _ in $(seq 100); do
    at=$(awk -v r="$rows" -v s="$since" '$1 == r && $2 >= s { print $2; exit }' \
      "$work/painted.$run" 2>/dev/null)
    [[ -z $at ]] || { echo "$at"; return; }
    sleep 0.05
  done
}

# Milliseconds from A to B (nanoseconds), which may be negative, with one decimal.
ms_signed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b - a) / 1000000 }'; }

# The cost of starting a process that does nothing, timed as a later start is.
floor_start() {
  local start end
  start=$(now)
  /usr/bin/time -f %M -o "$work/time" /usr/bin/true
  end=$(now)
  echo $(((end - start) / 1000000))
}

# One run: prints "<start ms> <rss kB> <pss kB> <second start ms> <second start peak kB>
# <M3U hand-over ms> <rss kB with the list> <true ms> <rows painted ms after exec> <rows painted
# ms after the hand-over ended>" (the last two "-" when no paint was reported).
measure() {
  local run=$1 settings=$work/config.$1
  rm -rf "$settings"
  cp -a "$work/config.warm.$2" "$settings"
  start_program "$run" "$settings"
  local start=$start_ms
  sleep 3
  local rss pss
  read -r rss pss < <(memory "$program_pid")
  later_start
  local second_ms=$later_ms second_kb=$later_kb floor
  floor=$(floor_start)
  later_start "$work/list.m3u"
  local list_ms=$later_ms painted paint_ms=- paint_after=-
  painted=$(painted_at "$run" 5000 "$later_start_ns")
  if [[ -n $painted ]]; then
    paint_ms=$(ms_signed "$later_start_ns" "$painted")
    paint_after=$(ms_signed "$later_end_ns" "$painted")
  fi
  sleep 3
  local list_rss
  read -r list_rss _ < <(memory "$program_pid")
  stop_program
  echo "$start $rss $pss $second_ms $second_kb $list_ms $list_rss $floor $paint_ms $paint_after"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# The warm-up makes the settings every run of a program starts from.
for k in "${!programs[@]}"; do
  program=${programs[$k]} title=${titles[$k]}
  mkdir -p "$work/config.warm.$k"
  start_program "warmup.$k" "$work/config.warm.$k"
  sleep 1
  stop_program
done
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

columns=(start rss pss second second_kb list list_rss floor paint paint_after)
declare -A values
for i in $(seq "$runs"); do
  for k in "${!programs[@]}"; do
    program=${programs[$k]} title=${titles[$k]}
    read -r -a figures < <(measure "$i.$k" "$k")
    printf '%s run %s: %s ms to the main window, %s kB resident (%s kB proportional) after 3 s;' \
      "$program" "$i" "${figures[0]}" "${figures[1]}" "${figures[2]}"
    printf ' second start %s ms (true: %s ms), %s kB peak; 5,000-entry M3U handed over in %s ms,' \
      "${figures[3]}" "${figures[7]}" "${figures[4]}" "${figures[5]}"
    printf ' rows painted %s ms after exec (%s ms after the hand-over ended), %s kB resident\n' \
      "${figures[8]}" "${figures[9]}" "${figures[6]}"
    for c in "${!columns[@]}"; do values[$k.${columns[$c]}]+="${figures[$c]} "; done
  done
done
# The median of a column; "-" when no run gave it (a program that reports no paint).
med() {
  local known
  known=$(printf '%s\n' ${values[$1]} | grep -v '^-$' || true)
  if [[ -z $known ]]; then echo -; else echo "$known" | median; fi
}
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
echo "median of $runs runs (load average before: $load_before, after: $(cut -d' ' -f1-3 /proc/loadavg)):"
for k in "${!programs[@]}"; do
  echo "${programs[$k]}:"
  echo "  start-up:       $(med "$k.start") ms to the mapped main window"
  echo "  idle memory:    $(mb "$(med "$k.rss")") MB resident, $(mb "$(med "$k.pss")") MB proportional, 3 s after start"
  echo "  second start:   $(med "$k.second") ms from exec to exit, $(mb "$(med "$k.second_kb")") MB peak" \
    "(starting /usr/bin/true alone: $(med "$k.floor") ms)"
  echo "  5,000 hand-over: $(med "$k.list") ms until the list holds 5,000, then $(mb "$(med "$k.list_rss")") MB resident"
  echo "  5,000 painted:  $(med "$k.paint") ms from exec until the list view painted its 5,000 rows" \
    "($(med "$k.paint_after") ms after the hand-over ended; negative: before)"
done
