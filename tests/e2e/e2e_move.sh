#!/usr/bin/env bash
# Moving the frameless window: a drag on the title bar, the banner, the move button,
# the title bar right of the close area and the bare window moves it by the drag's
# distance; presses on the site button, the close button and the strip beside it
# move nothing and, released outside, do nothing. Run once without a window manager
# (the program follows the pointer itself) and once under openbox (the window
# system's own move): e2e_move.sh [openbox]
source "$(dirname "$0")/e2e-common.sh"
wm=${1:-}
e2e_begin "move${wm:+-$wm}" "$wm"
mkdir -p "$E2E_TMP/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >> "%s"\n' "$E2E_TMP/opened" >"$E2E_TMP/bin/xdg-open"
chmod +x "$E2E_TMP/bin/xdg-open"
e2e_start_app "$WORK" PATH="$E2E_TMP/bin:$PATH" BROWSER="$E2E_TMP/bin/xdg-open"

[ "$(e2e_window_pos)" = "0 0" ] || e2e_fail "window opened at $(e2e_window_pos)"
if [ -n "$wm" ]; then
    xprop -root _NET_SUPPORTED | grep -q _NET_WM_MOVERESIZE || e2e_fail "$wm offers no move of its own"
fi

at() { [ "$(e2e_window_pos)" = "$1 $2" ]; }

# surface, press point (window coordinates), drag distance
moves=(
    "title-bar 300 12 100 50"
    "banner 100 14 60 40"
    "move-button 627 12 -50 30"
    "title-bar-right-of-close-area 700 12 40 -20"
    "bare-window 3 300 30 25"
    "bare-window-between-panels 177 100 -40 10"
)
# The right button moves the window as well; how a window manager's own move treats
# it is the window manager's affair, so it is tried without one only.
[ -z "$wm" ] && moves+=("title-bar-right-button 450 12 35 45 3" "bare-window-middle-button 700 300 -30 -20 2")
for m in "${moves[@]}"; do
    read -r what x y dx dy button <<<"$m"
    read -r wx wy < <(e2e_window_pos)
    e2e_drag "$x" "$y" "$dx" "$dy" "${button:-1}"
    e2e_wait 30 at $((wx + dx)) $((wy + dy)) \
        || e2e_fail "a drag on the $what by $dx $dy left the window at $(e2e_window_pos), from $wx $wy"
done

if [ -n "$wm" ]; then
    # The window manager runs these moves itself: Escape during its move puts the
    # window back where the move began (a move of the program's own would stay).
    read -r wx wy < <(e2e_window_pos)
    read -r sx sy < <(e2e_to_screen 300 12)
    xdotool mousemove "$sx" "$sy" mousedown 1
    for i in 1 2 3 4 5 6 7 8; do
        sleep 0.03
        xdotool mousemove $((sx + 10 * i)) $((sy + 5 * i))
    done
    e2e_wait 30 at $((wx + 80)) $((wy + 40)) || e2e_fail "the window does not follow the pointer"
    xdotool key Escape
    e2e_wait 30 at "$wx" "$wy" || e2e_fail "Escape did not end a move of $wm's own: the program moved the window itself"
    xdotool mouseup 1
fi

# Presses that must not move the window: the site button and the close button released
# outside themselves, and the strip of the close area right of the close button.
still=(
    "site-button 30 12 0 60"
    "close-button 672 12 0 60"
    "close-area-strip 695 12 40 40"
)
for m in "${still[@]}"; do
    read -r what x y dx dy <<<"$m"
    read -r wx wy < <(e2e_window_pos)
    e2e_drag "$x" "$y" "$dx" "$dy"
    sleep 0.3
    at "$wx" "$wy" || e2e_fail "a press on the $what moved the window to $(e2e_window_pos)"
    kill -0 "$APP_PID" 2>/dev/null || e2e_fail "a press on the $what released outside ended the program"
done
[ ! -s "$E2E_TMP/opened" ] || e2e_fail "the site button released outside opened $(cat "$E2E_TMP/opened")"

# A double click on the title bar neither maximises nor moves the window.
read -r wx wy < <(e2e_window_pos)
e2e_double_click 400 12
sleep 0.3
at "$wx" "$wy" || e2e_fail "a double click on the title bar moved the window to $(e2e_window_pos)"
[ "$(e2e_window_size)" = "705 505" ] || e2e_fail "a double click on the title bar resized the window to $(e2e_window_size)"

# The sign is painted where the window now is.
shot=$(e2e_window_shot moved)
[ "$(e2e_pixel "$shot" 26 75)" = "255,255,255" ] || e2e_fail "the moved window does not show its sign"
e2e_log "ok"
