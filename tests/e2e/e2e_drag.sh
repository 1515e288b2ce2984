#!/usr/bin/env bash
# The sign dragged out of the window into another program (a Qt window that takes
# drops, tests/e2e/drop_target.cpp): the drop gets the picture a save writes as
# image/png, and the URI of a file holding the same bytes, Image01.png in a folder of
# the run's own in the runtime folder; the window does not move. The folder is gone
# once the program has ended.
source "$(dirname "$0")/e2e-common.sh"
: "${E2E_DROP_TARGET:?E2E_DROP_TARGET must name the drop target program}"
e2e_begin drag
mkdir -p "$E2E_TMP/drop"
e2e_start_app
before=$(e2e_window_shot before)
read -r wx wy < <(e2e_window_pos)

QT_QPA_PLATFORM=xcb "$E2E_DROP_TARGET" "$E2E_TMP/drop" >"$E2E_TMP/drop.log" 2>&1 &
DROP_PID=$!
trap 'kill "$DROP_PID" 2>/dev/null; e2e_cleanup' EXIT
target_up() { [ -n "$(e2e_find "drop target")" ]; }
e2e_wait 100 target_up || e2e_fail "the drop target did not come up"
sleep 0.5

# From the face on the sign to the middle of the drop target, in small steps with the
# button held.
read -r sx sy < <(e2e_to_screen 90 150)
xdotool mousemove "$sx" "$sy" mousedown 1
for i in $(seq 1 20); do
    sleep 0.05
    xdotool mousemove $((sx + (860 - sx) * i / 20)) $((sy + (200 - sy) * i / 20))
done
sleep 0.3
xdotool mousemove 861 201
sleep 0.3
xdotool mouseup 1
e2e_wait 50 test -e "$E2E_TMP/drop/formats.txt" || e2e_fail "nothing was dropped: $(cat "$E2E_TMP/drop.log")"

grep -qx 'image/png' "$E2E_TMP/drop/formats.txt" || e2e_fail "no image/png offered: $(cat "$E2E_TMP/drop/formats.txt")"
grep -qx 'text/uri-list' "$E2E_TMP/drop/formats.txt" || e2e_fail "no text/uri-list offered"
e2e_check_saved "$before" "$E2E_TMP/drop/dropped.png"
uri=$(tr -d '\r' <"$E2E_TMP/drop/uris.txt" | head -n 1)
file=${uri#file://}
case "$file" in
    "$XDG_RUNTIME_DIR"/vesk-mivalys2-*/Image01.png) ;;
    *) e2e_fail "the dropped file is $uri, not Image01.png in a folder of the run in $XDG_RUNTIME_DIR" ;;
esac
cmp -s "$E2E_TMP/drop/from-file.png" "$E2E_TMP/drop/dropped.png" \
    || e2e_fail "the dropped file does not hold the dropped picture"
read -r ax ay < <(e2e_window_pos)
[ "$ax $ay" = "$wx $wy" ] || e2e_fail "the drag moved the window from $wx $wy to $ax $ay"

e2e_key ctrl+q
e2e_wait_exit 50 || e2e_fail "Ctrl+Q did not end the program after the drag"
[ -e "$(dirname "$file")" ] && e2e_fail "the drag's folder $(dirname "$file") is left after the run"
e2e_log "ok"
