#!/usr/bin/env bash
# /metrics under load: wrk asks one server for signs never drawn before (distinct.lua)
# at each number of connections; halfway through each run a scrape is taken, timed and
# checked with promtool; once wrk has ended, the counters are set against what wrk
# counted:
#   - the sign requests counted by the server, and wrk's answers: wrk stops with up to
#     one request under way per connection, which the server may have answered and
#     counted, so the server's count is wrk's plus at most the connections;
#   - the 503s the server counted (http_requests_total and overload_refusals_total,
#     which must agree) and wrk's non-2xx answers, within the same margin;
#   - the signs drawn (render_duration_seconds_count) and the cache's misses.
# Usage: bench/server/metrics_load.sh [build folder] [seconds per run] [connections...]
# The machine is shared: run it when `uptime` shows a low load (it prints the load).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${2:-10}
connections=("${@:3}")
[ ${#connections[@]} -gt 0 ] || connections=(64 256)
here="$root/bench/server"
server="$build/server/vesk-mivalys2-server"
for tool in wrk curl promtool; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (scripts/install-deps.sh --test installs it)" >&2; exit 1; }
done
[ -x "$server" ] || { echo "missing: $server (cmake --build $build --target vesk-mivalys2-server)" >&2; exit 1; }

source "$here/common.sh"

start_server metrics "$server" --listen 127.0.0.1:0 --faces "$root/Faces" --quiet --max-per-address 0
base="http://127.0.0.1:$started_port"

scrape() { curl -sS --max-time 10 "$base/metrics" >"$1"; }
# The sum of every sample of a series whose name and labels start with $2, in scrape $1.
total() { awk -v series="$2" 'index($0, series) == 1 { sum += $NF } END { printf "%d\n", sum }' "$1"; }
check() { promtool check metrics <"$1" || { echo "promtool refuses the scrape $1" >&2; exit 1; }; }

failed=0
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) (2-core machine; ${seconds} s per run)"
for c in "${connections[@]}"; do
  scrape "$work/before.txt"
  wrk -t2 -c"$c" -d"${seconds}s" --timeout 5s -s "$here/distinct.lua" "$base" -- "m${c}" >"$work/wrk.txt" 2>&1 &
  wrk_pid=$!
  pids+=("$wrk_pid")
  sleep "$(awk -v s="$seconds" 'BEGIN { print s / 2 }')"
  scrape_seconds=$(curl -sS --max-time 10 -o "$work/under_load.txt" -w '%{time_total}' "$base/metrics")
  check "$work/under_load.txt"
  wait "$wrk_pid"
  scrape "$work/after.txt"
  check "$work/after.txt"

  sent=$(awk '/requests in/ {print $1}' "$work/wrk.txt")
  non2xx=$(awk '/Non-2xx/ {print $NF}' "$work/wrk.txt")
  non2xx=${non2xx:-0}
  errors=$(grep -o 'Socket errors.*' "$work/wrk.txt" || echo "Socket errors: none")
  delta() { echo $(( $(total "$work/after.txt" "$1") - $(total "$work/before.txt" "$1") )); }
  signs=$(delta 'vesk_mivalys2_http_requests_total{route="sign"')
  ok=$(delta 'vesk_mivalys2_http_requests_total{route="sign",status="200"}')
  busy=$(delta 'vesk_mivalys2_http_requests_total{route="sign",status="503"}')
  overloads=$(delta vesk_mivalys2_overload_refusals_total)
  drawn=$(delta vesk_mivalys2_render_duration_seconds_count)
  misses=$(delta vesk_mivalys2_cache_misses_total)
  echo "$c connections: wrk $sent answers ($non2xx non-2xx; $errors);" \
       "server: $signs sign requests ($ok × 200, $busy × 503), $overloads overload refusals," \
       "$drawn signs drawn, $misses cache misses; a scrape under load took ${scrape_seconds} s" \
       "and promtool accepts it (queue then: $(total "$work/under_load.txt" vesk_mivalys2_render_queue_depth)," \
       "connections: $(total "$work/under_load.txt" vesk_mivalys2_open_connections))"
  within() { [ "$1" -ge "$2" ] && [ "$1" -le $(($2 + c)) ]; }
  within "$signs" "$sent" || { echo "  the server counted $signs sign requests, wrk $sent" >&2; failed=1; }
  within "$busy" "$non2xx" || { echo "  the server counted $busy 503s, wrk $non2xx non-2xx" >&2; failed=1; }
  [ "$overloads" = "$busy" ] || { echo "  $overloads overload refusals, $busy 503s" >&2; failed=1; }
  [ $((ok + busy)) = "$signs" ] || { echo "  sign answers other than 200 and 503" >&2; failed=1; }
  # Distinct signs: each one answered 200 was drawn once, on a miss.
  [ "$drawn" -ge "$ok" ] && [ "$misses" -ge "$drawn" ] \
    || { echo "  $drawn drawn, $misses misses for $ok signs" >&2; failed=1; }
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
exit "$failed"
