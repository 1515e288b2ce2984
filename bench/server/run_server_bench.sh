#!/usr/bin/env bash
# The sign server under load, beside the Pillow server in the same run, with wrk (Debian)
# on the same cores:
#   - distinct signs (PNG, every request a sign never drawn) at 64 connections: answers
#     per second and p99, ours and the Pillow server's, in five alternating rounds;
#   - the same sign again at 64 connections: from our cache (200), and as 304 to a client
#     that holds its tag;
#   - the peak resident memory of each server over the whole run.
# With "sizes" as third argument, only ours, distinct signs in turn at each size and
# format: PNG ×1, ×2, ×4, WebP ×1, ×2, ×4, GIF ×1, in three rounds, the median of each.
# Usage: bench/server/run_server_bench.sh [build folder] [seconds per run] [sizes]
# The machine is shared: run it when `uptime` shows a low load (it prints the load).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${2:-15}
mode=${3:-pillow}
here="$root/bench/server"
server="$build/server/vesk-mivalys2-server"
source "$here/common.sh"
need_tools "$server" "$build"
"$python" -c 'import PIL' 2>/dev/null || { echo "missing: python3-pil" >&2; exit 1; }


# Ours: the default threads (one per core), the default cache, no log lines.
start_server ours "$server" --listen 127.0.0.1:0 --faces "$root/Faces" --quiet --max-per-address 0
ours_pid=$started_pid
ours="http://127.0.0.1:$started_port"

# "requests/s p99" of one wrk run.
measure() {
  local out
  out=$(wrk -t2 -c64 -d"${seconds}s" --latency "$@")
  echo "$out" >>"$work/wrk.log"
  if echo "$out" | grep -q "Non-2xx"; then echo "$out" >&2; fi
  echo "$(echo "$out" | awk '/Requests\/sec/ {print $2}') $(echo "$out" | awk '$1 == "99%" {print $2}')"
}

if [ "$mode" = sizes ]; then
  echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) (2-core machine; $seconds s per run)"
  wrk -t2 -c16 -d3s -s "$here/distinct.lua" "$ours" -- warm >/dev/null
  runs=("png 1" "png 2" "png 4" "webp 1" "webp 2" "webp 4" "gif 1")
  declare -A rates
  for round in 1 2 3; do
    for run in "${runs[@]}"; do
      read -r format scale <<<"$run"
      read -r rate p99 < <(measure -s "$here/distinct.lua" "$ours" -- "s${round}${format}${scale}" "$format" "$scale")
      echo "round $round: $format x$scale $rate/s (p99 $p99); load $(cut -d' ' -f1 /proc/loadavg)"
      rates[$run]+="$rate $p99"$'\n'
    done
  done
  echo
  echo "| distinct signs (64 connections, wrk on the same 2 cores) | answers/s (median of 3) | its p99 |"
  echo "|---|---|---|"
  for run in "${runs[@]}"; do
    read -r format scale <<<"$run"
    read -r rate p99 < <(printf '%s' "${rates[$run]}" | sort -n | sed -n 2p)
    echo "| $format ×$scale | $rate | $p99 |"
  done
  echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
  exit 0
fi

start_pillow "$root"

# The peak resident memory of a process and its children, in MiB.
peak_mib() {
  local total=0 pid
  for pid in "$@" $(pgrep -P "$1" || true); do
    total=$((total + $(awk '/VmHWM/ {print $2}' "/proc/$pid/status")))
  done
  echo $((total / 1024))
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
echo "load before: $load_before (2-core machine; $seconds s per run)"
# Warm both up (fonts, code, the Pillow processes' first signs).
wrk -t2 -c16 -d3s -s "$here/distinct.lua" "$ours" -- warm >/dev/null
wrk -t2 -c16 -d3s -s "$here/distinct.lua" "$pillow" -- warm >/dev/null

# The machine is shared: the distinct runs take turns, five rounds of the Pillow
# server then ours, so that a change of load touches both; the round with the median
# ratio is reported, every round is shown.
rounds=()
for round in 1 2 3 4 5; do
  read -r p_rate p_p99 < <(measure -s "$here/distinct.lua" "$pillow" -- "pillow$round")
  read -r o_rate o_p99 < <(measure -s "$here/distinct.lua" "$ours" -- "ours$round")
  r=$(awk -v a="$o_rate" -v b="$p_rate" 'BEGIN {printf "%.2f", a / b}')
  echo "round $round: Pillow $p_rate/s (p99 $p_p99), ours $o_rate/s (p99 $o_p99), ${r}x; load $(cut -d' ' -f1 /proc/loadavg)"
  rounds+=("$r $p_rate $p_p99 $o_rate $o_p99")
done
read -r ratio pillow_rate pillow_p99 ours_rate ours_p99 < <(printf '%s\n' "${rounds[@]}" | sort -n | sed -n 3p)
same="$ours/signe/22/Salut/les_amis.png"
tag=$(curl -sI "$same" | awk 'tolower($1) == "etag:" {print $2}' | tr -d '\r')
read -r cached_rate cached_p99 < <(measure "$same")
read -r conditional_rate conditional_p99 < <(measure -s "$here/conditional.lua" "$same" -- "$tag")
[ "$(curl -s -o /dev/null -w '%{http_code}' -H "If-None-Match: $tag" "$same")" = 304 ] \
  || echo "warning: the conditional run was not answered 304" >&2
ours_peak=$(peak_mib "$ours_pid")
pillow_peak=$(peak_mib "$pillow_pid")
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

cat <<TABLE

| run (64 connections, wrk on the same 2 cores) | answers/s | p99 |
|---|---|---|
| distinct PNG signs, Pillow server ($(nproc) processes) | $pillow_rate | $pillow_p99 |
| distinct PNG signs, vesk-mivalys2-server | $ours_rate | $ours_p99 |
| the same sign again, from the cache (200) | $cached_rate | $cached_p99 |
| the same sign again, If-None-Match (304) | $conditional_rate | $conditional_p99 |

distinct signs, ours / Pillow: ${ratio}x in the median round (goal: at least 2.5x and 1,500/s, p99 at most 100 ms)
same sign again: goal at least 10,000/s (aim 15,000)
peak resident memory: ours $ours_peak MiB (goal: at most 150), Pillow server $pillow_peak MiB (all processes)
load: $load_before before, $load_after after
TABLE
