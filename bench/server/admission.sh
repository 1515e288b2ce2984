#!/usr/bin/env bash
# Admission under overload: each server hit directly by wrk with signs never asked for
# before (distinct.lua through admission.lua), at 64, 256 and 1,024 connections, ours
# and the Pillow server taking turns at each. For each run: the signs answered a
# second, that rate against the same server's at 64 connections, the share refused
# (503), the requests wrk gave up on, and the p99 of the signs answered: ours from its
# own log (from a request's arrival to its answer's end; a refusal is held for the
# wait budget, so wrk's figure mixes the two), the Pillow server's (it refuses none)
# from wrk.
# The goal for ours: at 256 and 1,024 connections at least 90 % of its rate at 64, the
# p99 of its answers within its wait budget (1 s).
# Usage: bench/server/admission.sh [build folder] [seconds per run, 10 by default] [format, png by default]
# The machine is shared: run it when `uptime` shows a low load (it prints the load).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${2:-10}
format=${3:-png}
here="$root/bench/server"
server="$build/server/vesk-mivalys2-server"
source "$here/common.sh"
need_tools "$server" "$build"
pillow_ok=1
"$python" -c 'import PIL' 2>/dev/null || { echo "python3-pil missing: ours alone" >&2; pillow_ok=0; }
# wrk and both servers hold a descriptor per connection.
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true

# With its log of every request (to a file, as a service's journal), for the p99.
start_server ours "$server" --listen 127.0.0.1:0 --faces "$root/Faces" --max-per-address 0
servers=(ours)
declare -A url=([ours]="http://127.0.0.1:$started_port")
if [ "$pillow_ok" = 1 ]; then
  start_pillow "$root"
  url[pillow]=$pillow
  servers=(pillow ours)
fi

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) (2-core machine; $seconds s per run, distinct $format signs)"
cd "$here"
for name in "${servers[@]}"; do
  wrk -t2 -c16 -d3s -s admission.lua "${url[$name]}" -- "warm$name" "$format" >/dev/null
done

declare -A made_rate
rows=()
for connections in 64 256 1024; do
  for name in "${servers[@]}"; do
    # wrk waits far longer than the budget, so that a slow answer counts as slow, not lost.
    out=$(wrk -t2 -c"$connections" -d"${seconds}s" --timeout 10s -s admission.lua "${url[$name]}" \
            -- "a$name$connections" "$format")
    echo "$out" >>"$work/wrk.log"
    read -r made refused timeouts duration p99 < <(awk '$1 == "admission:" {print $2, $4, $6, $8, $10}' <<<"$out")
    if [ "$name" = ours ]; then
      # The log's lines: method, target, status, bytes, milliseconds.
      p99=$(awk -v run="/a$name${connections}_" 'index($2, run) && $3 == 200 {print $5}' "$work/ours.err" | sort -n \
              | awk '{v[NR] = $1} END {i = int(NR * 0.99); if (i < 1) i = 1; print v[i] + 0}')
    fi
    errors=$(awk '/Socket errors/ {$1 = $2 = ""; print}' <<<"$out")
    rate=$(awk -v m="$made" -v d="$duration" 'BEGIN {printf "%.0f", m / d}')
    [ "$connections" = 64 ] && made_rate[$name]=$rate
    kept=$(awk -v r="$rate" -v b="${made_rate[$name]}" 'BEGIN {printf "%.0f", (b > 0 ? 100 * r / b : 0)}')
    share=$(awk -v r="$refused" -v m="$made" 'BEGIN {printf "%.1f", (r + m > 0 ? 100 * r / (r + m) : 0)}')
    row="| $connections | $name | $rate | $kept % | $share % | $timeouts | $p99 ms | ${errors:--} |"
    echo "$row  (load $(cut -d' ' -f1 /proc/loadavg))"
    rows+=("$row")
  done
done

echo
echo "| connections | server | signs answered/s | of its rate at 64 | refused (503) | timeouts | p99 of the answered | socket errors |"
echo "|---|---|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
echo "goal for ours at 256 and 1,024: at least 90 % of its rate at 64, p99 within 1 s"
echo "log lines ours dropped (a writer that could not keep up): $(grep -o '[0-9]* lignes du journal perdues' "$work/ours.err" | awk '{n += $1} END {print n + 0}')"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
