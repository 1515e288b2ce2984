# What the sign server's benchmarks share, sourced by each: a working folder and the
# processes they start, all ended on exit; a free port; a server started and waited for.
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# start_server NAME COMMAND...: a server that says where it listens on standard error
# (to $work/NAME.err), started in the background; sets started_pid and started_port.
start_server() {
  local name=$1
  shift
  "$@" 2>"$work/$name.err" &
  started_pid=$!
  pids+=("$started_pid")
  for _ in $(seq 100); do grep -q "écoute" "$work/$name.err" && break; sleep 0.1; done
  started_port=$(grep -o 'http://127.0.0.1:[0-9]*' "$work/$name.err" | cut -d: -f3)
  [ -n "$started_port" ] || { echo "$name did not start: $(cat "$work/$name.err")" >&2; exit 1; }
}
