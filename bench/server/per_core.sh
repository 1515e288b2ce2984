#!/usr/bin/env bash
# What one core does, for sizing a deployment: the sign server with one render thread and
# nginx with one worker, each alone on core 0, loaded by wrk alone on core 1.
#   - distinct signs (never drawn before) in each format: answers per second, and the
#     server's CPU per sign (its user and system time over the answers);
#   - the same sign again, from the server's own cache;
#   - the same sign again through nginx set up by the package's example configuration,
#     answered from nginx's cache (the server is not asked).
# Usage: bench/server/per_core.sh [build folder] [seconds per run, 10 by default]
# Needs two cores or more, and a machine otherwise idle (it prints the load).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${2:-10}
here="$root/bench/server"
server="$build/server/vesk-mivalys2-server"
nginx=$(command -v nginx || echo /usr/sbin/nginx)
for tool in wrk curl taskset "$nginx"; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
[ -x "$server" ] || { echo "missing: $server (cmake --build $build --target vesk-mivalys2-server)" >&2; exit 1; }
[ "$(nproc)" -ge 2 ] || { echo "needs two cores: one for the servers, one for wrk" >&2; exit 1; }

source "$here/common.sh"

start_server server taskset -c 0 "$server" --listen 127.0.0.1:0 --faces "$root/Faces" --threads 1 --quiet
server_pid=$started_pid
port=$started_port
ours="http://127.0.0.1:$port"

front_port=$(free_port)
"$root/tests/server/nginx_conf.sh" "$root" "$work/nginx" "$front_port" "$port" "$port" 1
taskset -c 0 "$nginx" -p "$work/nginx" -e "$work/nginx/error.log" -c "$work/nginx/nginx.conf" &
nginx_pid=$!
pids+=("$nginx_pid")
front="http://127.0.0.1:$front_port"
for _ in $(seq 100); do curl -sf -o /dev/null "$front/healthz" && break; sleep 0.1; done

# The user and system time of processes (and of their children), in clock ticks.
cpu_ticks() {
  local pid total=0
  for pid in "$@" $(pgrep -P "$1" || true); do
    total=$((total + $(awk '{print $14 + $15}' "/proc/$pid/stat")))
  done
  echo "$total"
}
hz=$(getconf CLK_TCK)
per_answer() { awk -v t="$1" -v n="$2" -v hz="$hz" 'BEGIN { if (t == 0) print "-"; else printf "%.3f ms", t * 1000 / hz / n }'; }
row() { printf '| %-50s | %9s | %8s | %12s | %12s |\n' "$@"; }
# "answers/s p99 answers" of one wrk run on core 1.
measure() {
  local out
  out=$(taskset -c 1 wrk -t1 -c16 -d"${seconds}s" --latency "$@")
  if echo "$out" | grep -Eq "Non-2xx|Socket errors"; then echo "$out" >&2; exit 1; fi
  echo "$(echo "$out" | awk '/Requests\/sec/ {print $2}') $(echo "$out" | awk '$1 == "99%" {print $2}')" \
       "$(echo "$out" | awk '/requests in/ {print $1}')"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg); $seconds s per run; server and nginx on core 0, wrk on core 1"
taskset -c 1 wrk -t1 -c16 -d3s -s "$here/distinct.lua" "$ours" -- warm >/dev/null
row run answers/s p99 "server's CPU" "nginx's CPU"
row "$(printf -- '-%.0s' {1..50})" --------- -------- ------------ ------------
# "answers/s p99 server-CPU nginx-CPU" per answer of a wrk run.
run() {
  local server_before nginx_before rate p99 answers
  server_before=$(cpu_ticks "$server_pid")
  nginx_before=$(cpu_ticks "$nginx_pid")
  read -r rate p99 answers < <(measure "$@")
  echo "$rate $p99 $(per_answer $(( $(cpu_ticks "$server_pid") - server_before )) "$answers" | tr ' ' _)" \
       "$(per_answer $(( $(cpu_ticks "$nginx_pid") - nginx_before )) "$answers" | tr ' ' _)"
}
show() { local title=$1; shift; read -r rate p99 server_cpu nginx_cpu < <(run "$@"); row "$title" "$rate" "$p99" "${server_cpu//_/ }" "${nginx_cpu//_/ }"; }
for format in png gif jpg bmp; do
  show "distinct $format signs, the server" -s "$here/distinct.lua" "$ours" -- core "$format"
done
show "distinct png signs, through nginx" -s "$here/distinct.lua" "$front" -- front png
same="/signe/22/Salut/les_amis.png"
show "the same sign again, from the server's cache" "$ours$same"
curl -sf -o /dev/null "$front$same"
show "the same sign again, from nginx's cache" "$front$same"
hits=$(grep -c ' HIT /signe/22/Salut/les_amis.png$' "$work/nginx/access.log" || true)
echo "nginx's hits: $hits; load after: $(cut -d' ' -f1-3 /proc/loadavg)"
