#!/usr/bin/env bash
# Whole-program figures for `RX40 --demo` with the window hidden: time from
# start to the tray icon, resident memory after start, and CPU time over a
# minute of monitoring (read from /proc). Usage: bench/window.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
seconds=${2:-60}
root=$(mktemp -d)
export RX40_ROOT=$root QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$root"; }
trap cleanup EXIT

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
# Starts a program and waits for a line containing a word: sets elapsed (ms) and pid.
start_and_wait() {
  local word=$1; shift
  local fifo=$root/out.$RANDOM started line
  mkfifo "$fifo"
  started=$(now_ms)
  "$@" >"$fifo" 2>/dev/null &
  pid=$!
  pids+=("$pid")
  exec {out}<"$fifo"
  while IFS= read -r -t 15 line <&"$out"; do
    if [[ $line == *"$word"* ]]; then
      elapsed=$(( $(now_ms) - started ))
      return 0
    fi
  done
  echo "no '$word' line from $1" >&2
  return 1
}
# Nanoseconds on a CPU, summed over the process's threads (the clock-tick
# counts of /proc/PID/stat are too coarse for an idle program).
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{sum += $1} END {print sum}'; }

# With the simulator started by RX40 itself (what ./run does).
start_and_wait "RX40: ready" "$build/src/RX40" --demo --report-ready
with_sim=$elapsed rx40=$pid
sleep 10 # past the start-up: the first scans, page activations and the connect timer
rss=$(awk '/VmRSS/ {print $2}' "/proc/$rx40/status")
before=$(cpu_ns "$rx40"); sleep "$seconds"; after=$(cpu_ns "$rx40")
cpu=$(awk -v t=$((after - before)) -v s="$seconds" 'BEGIN {printf "%.1f ms per minute (%.4f %% of one core)", t / 1e6 * 60 / s, 100 * t / 1e9 / s}')
kill "$rx40"; wait "$rx40" 2>/dev/null || true

# The program alone, against a simulator already serving.
start_and_wait "serving" "$build/src/rx40-sim" --demo
start_and_wait "RX40: ready" "$build/src/RX40" --report-ready
alone=$elapsed

echo "start to tray icon, simulator already serving: ${alone} ms   (aim: under 500 ms)"
echo "start to tray icon, RX40 --demo starting rx40-sim: ${with_sim} ms"
echo "resident memory after start: $((rss / 1024)) MB (${rss} kB)   (aim: under 31 MB)"
echo "CPU over ${seconds} s of monitoring: ${cpu}   (aim: under 6 ms per minute)"
