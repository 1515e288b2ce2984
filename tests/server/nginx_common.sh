# What the tests behind nginx share, sourced by nginx_test.sh and nginx_overload_test.sh
# after `set -euo pipefail` and with $source (the source folder) and $program (the
# server) set:
#   start_instance NAME [OPTION...]  an instance on a port the system chooses, with the
#                            options given, its log of every request in $tmp/NAME.err;
#                            prints the port; its pid is the last of $pids
#   start_front A_PORT B_PORT  nginx in $tmp/nginx from the package's example
#                            configuration in front of the two instances; sets $front
#   fail TEXT                the failure, with nginx's last errors
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
nginx=$(command -v nginx || echo /usr/sbin/nginx)
for tool in "$nginx" wrk curl python3; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (scripts/install-deps.sh --test installs it)" >&2; exit 1; }
done

tmp=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "--- nginx's errors:" >&2
  tail -n 20 "$tmp/nginx/error.log" >&2 2>/dev/null || true
  exit 1
}

start_instance() {
  "$program" --listen 127.0.0.1:0 --faces "$source/Faces" --max-per-address 0 "${@:2}" 2>"$tmp/$1.err" &
  pids+=($!)
  local i
  for i in $(seq 100); do grep -q 'écoute' "$tmp/$1.err" && break; sleep 0.1; done
  grep -o 'http://127.0.0.1:[0-9]*' "$tmp/$1.err" | cut -d: -f3
}

start_front() {
  local front_port
  front_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  "$here/nginx_conf.sh" "$source" "$tmp/nginx" "$front_port" "$1" "$2" 2>"$tmp/conf.log" \
    || fail "$(cat "$tmp/conf.log")"
  "$nginx" -p "$tmp/nginx" -e "$tmp/nginx/error.log" -c "$tmp/nginx/nginx.conf" &
  pids+=($!)
  front="http://127.0.0.1:$front_port"
  for _ in $(seq 100); do curl -sf -o /dev/null "$front/healthz" && break; sleep 0.1; done
  curl -sf -o /dev/null "$front/healthz" || fail "nginx does not answer on $front"
}
