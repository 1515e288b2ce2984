#!/usr/bin/env bash
# Times the start-up of vesk-mivalys2 against the bare window, under a private Xvfb.
# usage: bench/startup/run_startup_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-15}

for d in $(seq 90 190); do
  [ -e "/tmp/.X11-unix/X$d" ] || [ -e "/tmp/.X$d-lock" ] || break
done
work=$(mktemp -d)
Xvfb ":$d" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=":$d" QT_QPA_PLATFORM=xcb
for i in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
cp -r "$root/Faces" "$work/Faces"

# The probe for vesk-mivalys2: window (38, 76), inside the sign's board, white after
# the first activation's reset (light blue before it).
launcher="$build/bench/startup/startup_launcher"
"$launcher" "$runs" "$work" \
  "$build/app/vesk-mivalys2" 38 76 255,255,255 \
  "$build/bench/startup/bare_window" 38 76 82,104,118
echo
echo "Against the bare window drawing one word (the fonts' share of the difference):"
"$launcher" "$runs" "$work" \
  "$build/app/vesk-mivalys2" 38 76 255,255,255 \
  "$build/bench/startup/bare_text_window" 38 76 82,104,118
