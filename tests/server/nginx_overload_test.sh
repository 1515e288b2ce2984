#!/usr/bin/env bash
# Overload behind nginx: two instances of the real server behind the package's example
# configuration (nginx_conf.sh: 2 workers of 2048 connections), loaded by wrk with signs
# never asked before, 10 s at 64 connections, then 10 s at 800, far past what the
# instances draw; then 800 again and 64 again, so that what drifts over the runs (the
# load of a shared machine, nginx's cache filling up to its bound and evicting) weighs
# on both alike. Overload must degrade, never collapse:
#   - no socket error at wrk, no "no live upstreams" at nginx, no answer but 200 or 503
#     (and 499, nginx's word for a request still under way when wrk stopped);
#   - every 503 carries Retry-After, whether an instance or nginx itself refused;
#   - at 800 connections at least as many 200s a second as at 64, over both runs of each,
#     in the time the cores had for nginx and the instances: wrk runs on the same cores
#     (its clients would be elsewhere) and spends more of them on 800 connections than
#     on 64, which a deployment's instances would not lose; fewer only by more than two
#     runs of the same load differ (the machine's noise). The plain rates are printed
#     beside.
# The figures of every run are printed. A load run: ctest's label load, outside ./test.
# Usage: nginx_overload_test.sh <source folder> <server program>
set -euo pipefail
source=$1
program=$2
source "$(dirname "$0")/nginx_common.sh"

start_instance a >"$tmp/a.port"
start_instance b >"$tmp/b.port"
a_port=$(cat "$tmp/a.port")
b_port=$(cat "$tmp/b.port")
[ -n "$a_port" ] && [ -n "$b_port" ] || fail "an instance did not start: $(cat "$tmp"/*.err)"
start_front "$a_port" "$b_port"

seconds=10
# What bash's time says of wrk: its user and system seconds.
TIMEFORMAT='%U %S'
declare -A ok_in_all=([64]=0 [800]=0) left_in_all=([64]=0 [800]=0) per_core_runs=([64]="" [800]="")
for round in "1 64 800" "2 800 64"; do
  read -r run_number first second <<<"$round"
  for connections in $first $second; do
    run=charge${connections}_$run_number
    # wrk waits longer than nginx's own bounds on an instance (proxy_connect_timeout,
    # proxy_read_timeout, one more try within proxy_next_upstream_timeout), so that a
    # request nginx gives up on shows as nginx's status, not as the client's timeout.
    { time wrk -t2 -c$connections -d${seconds}s --timeout 25s -s "$here/nginx_load.lua" "$front" -- $run \
        >"$tmp/$run.wrk" 2>&1; } 2>"$tmp/$run.cpu" || fail "wrk failed: $(cat "$tmp/$run.wrk")"
    # The cores' seconds that wrk left to the others.
    left=$(awk -v cores="$(nproc)" -v s="$seconds" '{printf "%.3f", cores * s - $1 - $2}' "$tmp/$run.cpu")
    grep "$run" "$tmp/nginx/access.log" >"$tmp/$run.log" || true
    awk '{print $1}' "$tmp/$run.log" | sort | uniq -c | sort -rn >"$tmp/$run.statuses"
    # The answers by status, and the 503s without a Retry-After; fields between quotes:
    # the status, the instances tried, their statuses, the cache and address, Retry-After.
    read -r ok busy from_nginx gone other bare < <(awk -F'"' '
      { status = $1 + 0 }
      status == 200 { ok++ }
      status == 503 { busy++; if ($4 !~ /503/) own++; if ($6 == "" || $6 == "-") bare++ }
      status == 499 { gone++ }
      status != 200 && status != 503 && status != 499 { other++ }
      END { print ok + 0, busy + 0, own + 0, gone + 0, other + 0, bare + 0 }' "$tmp/$run.log")
    echo "$connections connections: $ok × 200 ($((ok / seconds))/s), $busy × 503" \
         "($from_nginx of them from nginx itself), $gone × 499 at wrk's stop, $other other;" \
         "wrk: $(grep -E 'requests in|Requests/sec|Latency' "$tmp/$run.wrk" | tr -s ' ' | tr '\n' ';')"
    ! grep -q 'Socket errors' "$tmp/$run.wrk" || fail "$connections connections: $(grep 'Socket errors' "$tmp/$run.wrk")"
    [ "$other" = 0 ] || fail "$connections connections: answers other than 200 and 503: $(cat "$tmp/$run.statuses")"
    [ "$bare" = 0 ] || fail "$connections connections: $bare answers 503 without Retry-After"
    [ "$gone" -le "$connections" ] || fail "$connections connections: $gone requests left unanswered (499)"
    [ "$ok" -gt 0 ] || fail "$connections connections: not one sign drawn"
    ok_in_all[$connections]=$((ok_in_all[$connections] + ok))
    left_in_all[$connections]=$(awk -v a="${left_in_all[$connections]}" -v b="$left" 'BEGIN {print a + b}')
    per_core_runs[$connections]+="$(awk -v a="$ok" -v b="$left" 'BEGIN {print a / b}') "
  done
done
! grep -q 'no live upstreams' "$tmp/nginx/error.log" \
  || fail "nginx benched every instance: $(grep -c 'no live upstreams' "$tmp/nginx/error.log") × no live upstreams"
benched=$(grep -c 'temporarily disabled' "$tmp/nginx/error.log" || true)
echo "instances benched by nginx: $benched times"
echo "signs a second over both runs of each: $((ok_in_all[64] / (2 * seconds))) at 64 connections," \
     "$((ok_in_all[800] / (2 * seconds))) at 800"
# Both loads keep the cores busy, so their rates are the same but for the machine's
# noise: "fewer" is fewer by more than two runs of one load differ from each other.
read -r per_core_64 per_core_800 noise more < <(awk -v a="${ok_in_all[64]}" -v la="${left_in_all[64]}" \
  -v b="${ok_in_all[800]}" -v lb="${left_in_all[800]}" -v runs64="${per_core_runs[64]}" \
  -v runs800="${per_core_runs[800]}" '
  function spread(runs,   r) { split(runs, r, " "); return r[1] > r[2] ? r[1] - r[2] : r[2] - r[1] }
  BEGIN {
    noise = spread(runs64) > spread(runs800) ? spread(runs64) : spread(runs800)
    printf "%.0f %.0f %.0f %d\n", a / la, b / lb, noise, (b / lb >= a / la - noise)
  }')
echo "signs per second of the cores wrk left to nginx and the instances: $per_core_64 at 64 connections," \
     "$per_core_800 at 800 (two runs of one load differ by $noise at most)"
[ "$more" = 1 ] || fail "fewer signs a second at 800 connections ($per_core_800 per core) than at 64 ($per_core_64)," \
  "by more than two runs of one load differ ($noise)"
