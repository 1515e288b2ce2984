#!/usr/bin/env bash
# The real program in a real X server: it maps its 705 x 505 window at (0, 0) with its
# title, resets the sign on its first activation, and its close button ends it with 0.
set -uo pipefail
E2E_BINARY=$1
E2E_SOURCE=$2
. "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT

e2e_start_x
e2e_start_app
e2e_wait_window

geometry=$(xdotool getwindowgeometry "$E2E_WINDOW")
echo "$geometry" | grep -q 'Position: 0,0 ' || e2e_fail "window not at (0, 0): $geometry"
echo "$geometry" | grep -q 'Geometry: 705x505' || e2e_fail "window not 705 x 505: $geometry"
[ "$(xdotool getwindowname "$E2E_WINDOW")" = "$E2E_TITLE" ] || e2e_fail "wrong title"

# The title bar's colour, and the board turned white by the reset of the first activation.
e2e_wait_pixel 400 12 82,104,118
e2e_wait_pixel 38 76 255,255,255

# The close button, left of the light red close area.
xdotool mousemove 672 12 click 1
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
echo "e2e smoke: passed"
