#!/usr/bin/env bash
# Plain signs while a flood of clusters never seen before comes in, with no cache of
# signs (--cache-mb 0), so that every answer is drawn:
#   - plain ASCII signs (distinct.lua) from 4 connections alone: answers per second, p99;
#   - the same while 4 other connections ask, at every request, for an ideograph with a
#     combining mark never asked for (novel.lua): the plain signs' answers and p99, and
#     the flood's own rate;
#   - the server's resident memory each second of a longer flood alone, from the end of
#     the warm-up on.
# Usage: bench/server/novel_flood.sh [server binary] [seconds per run, 15 by default]
#        [seconds of the memory run, 60 by default]
# The goals: under the flood, the plain signs keep at least half their rate and a p99
# within 3 times their own alone; the memory stays within 10 % of where the warm-up
# left it. The machine is shared: run it when `uptime` shows a low load.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
server=${1:-$root/build/server/vesk-mivalys2-server}
seconds=${2:-15}
memory_seconds=${3:-60}
here="$root/bench/server"
command -v wrk >/dev/null || { echo "missing: wrk (scripts/install-deps.sh installs it)" >&2; exit 1; }
[ -x "$server" ] || { echo "missing: $server (cmake --build build --target vesk-mivalys2-server)" >&2; exit 1; }

source "$here/common.sh"

start_server ours "$server" --listen 127.0.0.1:0 --faces "$root/Faces" --cache-mb 0 --quiet
ours_pid=$started_pid
ours="http://127.0.0.1:$started_port"

rss_mib() { awk '/VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$ours_pid/status"; }
# A wrk latency ("850.00us", "12.34ms", "1.20s") in milliseconds.
in_ms() { awk -v t="$1" 'BEGIN { v = t + 0; if (t ~ /us$/) v /= 1000; else if (t ~ /[0-9]s$/ && t !~ /ms$/) v *= 1000; printf "%.2f", v }'; }
# "requests/s p99-in-ms" of one wrk run.
measure() {
  local out
  out=$(wrk --latency "$@")
  echo "$out" >>"$work/wrk.log"
  if echo "$out" | grep -q "Non-2xx"; then echo "$out" >&2; fi
  echo "$(echo "$out" | awk '/Requests\/sec/ {print $2}') $(in_ms "$(echo "$out" | awk '$1 == "99%" {print $2}')")"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) (server: $server; $seconds s per run)"
# Warm up: the code, the plain fonts, and the machine's font for ideographs brought in.
wrk -t1 -c4 -d3s -s "$here/distinct.lua" "$ours" -- warm >/dev/null
wrk -t2 -c4 -d5s -s "$here/novel.lua" "$ours" -- 9 >/dev/null

read -r alone_rate alone_p99 < <(measure -t1 -c4 -d"${seconds}s" -s "$here/distinct.lua" "$ours" -- alone)
echo "plain alone: $alone_rate/s, p99 $alone_p99 ms"

wrk -t2 -c4 -d"$((seconds + 3))s" -s "$here/novel.lua" "$ours" -- 1 >"$work/flood.log" &
flood_pid=$!
pids+=("$flood_pid")
sleep 1
read -r flooded_rate flooded_p99 < <(measure -t1 -c4 -d"${seconds}s" -s "$here/distinct.lua" "$ours" -- flooded)
wait "$flood_pid" || true
flood_rate=$(awk '/Requests\/sec/ {print $2}' "$work/flood.log")
echo "plain under the flood: $flooded_rate/s, p99 $flooded_p99 ms (the flood: $flood_rate/s)"
awk -v a="$alone_rate" -v b="$flooded_rate" -v p="$alone_p99" -v q="$flooded_p99" 'BEGIN {
  printf "plain keeps %.0f %% of its rate (goal >= 50 %%); its p99 is %.1f x alone (goal <= 3 x)\n",
         100 * b / a, q / p }'

# Memory: a flood alone, the resident size each second.
start_rss=$(rss_mib)
wrk -t2 -c4 -d"${memory_seconds}s" -s "$here/novel.lua" "$ours" -- 2 >"$work/memory.log" &
memory_pid=$!
pids+=("$memory_pid")
samples=()
while kill -0 "$memory_pid" 2>/dev/null; do
  sleep 1
  samples+=("$(rss_mib)")
done
echo "resident MiB, each second of a ${memory_seconds} s flood ($(awk '/Requests\/sec/ {print $2}' "$work/memory.log")/s), after warm-up at $start_rss:"
echo "  ${samples[*]}"
printf '%s\n' "${samples[@]}" | awk -v s="$start_rss" '
  { if ($1 > max) max = $1; last = $1 }
  END { printf "peak %.1f MiB, last %.1f MiB: %+.1f %% over the warm-up end (goal within 10 %%)\n", max, last, 100 * (max - s) / s }'
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
