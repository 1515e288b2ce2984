#!/usr/bin/env bash
# The server's memory over many distinct signs: the server started with the default
# cache (or the --cache-mb given), then loaded by wrk with signs never asked before, the
# four formats in turn, in rounds of 20 s until SIGNS answers have come; its resident
# memory read every second. Prints the peak (VmHWM), the last RSS and the cache's bound.
# Usage: bench/server/memory.sh [build folder] [signs, 300000 by default] [--cache-mb N]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
signs=${2:-300000}
shift $(( $# > 2 ? 2 : $# ))
server="$build/server/vesk-mivalys2-server"
[ -x "$server" ] || { echo "missing: $server (cmake --build $build --target vesk-mivalys2-server)" >&2; exit 1; }
command -v wrk >/dev/null || { echo "missing: wrk" >&2; exit 1; }
. "$here/common.sh"

start_server ours "$server" --listen 127.0.0.1:0 --faces "$root/Faces" --quiet --max-per-address 0 "$@"
pid=$started_pid
url="http://127.0.0.1:$started_port"
kib() { awk -v k="$1" '$1 == k":" {print $2}' "/proc/$pid/status"; }

( while kill -0 "$pid" 2>/dev/null; do echo "$(date +%s) $(kib VmRSS)"; sleep 1; done ) >"$work/rss.log" 2>/dev/null &
pids+=($!)
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg); RSS at start: $(kib VmRSS) KiB"
answered=0
round=0
while [ "$answered" -lt "$signs" ]; do
  round=$((round + 1))
  out=$(wrk -t2 -c16 -d20s -s "$here/distinct.lua" "$url" -- "m$round" all)
  made=$(awk '/requests in/ {print $1}' <<<"$out")
  ! grep -q 'Non-2xx' <<<"$out" || echo "round $round: $(grep 'Non-2xx' <<<"$out")"
  answered=$((answered + made))
  echo "round $round: $made signs ($answered in all), RSS $(kib VmRSS) KiB, peak $(kib VmHWM) KiB"
done
peak=$(kib VmHWM)
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "signs: $answered; peak RSS (VmHWM): $peak KiB = $((peak / 1024)) MiB; last RSS: $(kib VmRSS) KiB"
echo "RSS, the highest of each minute (MiB): $(awk '{m = int(($1 - s) / 60); if (NR == 1) s = $1; if ($2 > h[m]) h[m] = $2} END {for (i = 0; i in h; i++) printf "%d ", h[i] / 1024}' "$work/rss.log")"
