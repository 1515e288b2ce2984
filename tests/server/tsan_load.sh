#!/usr/bin/env bash
# The server built with ThreadSanitizer under a short load: distinct signs of the four
# formats, the same sign again from the cache, signs of characters never drawn before,
# 304s, the page, /healthz and /metrics from several connections at once, the faces
# reloaded (SIGHUP) four times, then SIGTERM while wrk still runs. Fails on any report of the
# sanitizer (which, with halt_on_error, also ends the server with another code than 0).
# Usage: tsan_load.sh <source folder> <server program built with -fsanitize=thread>
set -euo pipefail
source=$1
program=$2
tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v wrk >/dev/null || fail "wrk is missing"

"$program" --listen 127.0.0.1:0 --faces "$source/Faces" --threads 2 --cache-mb 1 2>"$tmp/server.err" &
server=$!
pids+=("$server")
for _ in $(seq 300); do grep -q "écoute" "$tmp/server.err" && break; sleep 0.1; done
port=$(grep -o 'http://127.0.0.1:[0-9]*' "$tmp/server.err" | cut -d: -f3)
[ -n "$port" ] || fail "the server did not start: $(cat "$tmp/server.err")"
url="http://127.0.0.1:$port"

# Distinct signs (a small cache, so that entries come and go) and the same ones again.
wrk -t2 -c8 -d6s -s "$source/bench/server/distinct.lua" "$url" -- t all >"$tmp/distinct.log" 2>&1 &
pids+=($!)
wrk -t1 -c4 -d6s "$url/signe/22/M%C3%AAme.png" >"$tmp/same.log" 2>&1 &
pids+=($!)
# Characters never drawn before: the machine's fonts, the costly signs' queue.
wrk -t1 -c2 -d6s -s "$source/bench/server/novel.lua" "$url" -- tsan >"$tmp/novel.log" 2>&1 &
pids+=($!)
for i in $(seq 40); do
  curl -s -o /dev/null "$url/" && curl -s -o /dev/null "$url/healthz" || true
  curl -s -o /dev/null -H 'If-None-Match: *' "$url/signe/22/M%C3%AAme.png" || true
  curl -s -o /dev/null "$url/metrics" || true
  # The faces read again while signs are drawn.
  [ $((i % 10)) -ne 0 ] || kill -HUP "$server"
done
sleep 3
kill -TERM "$server" 2>/dev/null || true
status=0
wait "$server" || status=$?
wait || true
if grep -q "WARNING: ThreadSanitizer" "$tmp/server.err"; then
  grep -B2 -A40 "WARNING: ThreadSanitizer" "$tmp/server.err" | head -120 >&2
  fail "ThreadSanitizer reported"
fi
[ "$status" -eq 0 ] || fail "the server ended with $status: $(tail -20 "$tmp/server.err")"
grep -q "SIGHUP : visages relus" "$tmp/server.err" || fail "no reload was told: $(tail -5 "$tmp/server.err")"
echo "tsan: $(grep -c . "$tmp/server.err") log lines, no report; $(awk '/requests in/ {print $1}' "$tmp/distinct.log") distinct signs," \
  "$(awk '/requests in/ {print $1}' "$tmp/novel.log") with new characters, $(grep -c "SIGHUP : visages relus" "$tmp/server.err") reloads"
