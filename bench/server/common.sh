# What the sign server's benchmarks share, sourced by each: a working folder and the
# processes they start, all ended on exit; the tools checked; a free port; a server
# started and waited for.
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

python=/usr/bin/python3

# need_tools SERVER BUILD: wrk, curl, Python and the server's program, or the script
# stops saying what is missing.
need_tools() {
  local tool
  for tool in wrk curl "$python"; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (scripts/install-deps.sh installs it)" >&2; exit 1; }
  done
  [ -x "$1" ] || { echo "missing: $1 (cmake --build $2 --target vesk-mivalys2-server)" >&2; exit 1; }
}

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

# start_pillow ROOT: the Pillow server (pillow_server.py) on a free port, waited for;
# sets pillow_pid and pillow (its address).
start_pillow() {
  local port
  port=$(free_port)
  "$python" "$1/bench/server/pillow_server.py" --port "$port" --faces "$1/Faces" --fonts "$1/assets/fonts" \
    2>"$work/pillow.err" &
  pillow_pid=$!
  pids+=("$pillow_pid")
  pillow="http://127.0.0.1:$port"
  for _ in $(seq 100); do curl -sf -o /dev/null "$pillow/signe/22/a.png" && break; sleep 0.1; done
}
