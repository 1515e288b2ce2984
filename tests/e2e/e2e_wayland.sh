#!/usr/bin/env bash
# The program as a native Wayland client (QT_QPA_PLATFORM=wayland, Qt's wayland plugin)
# under weston: start, a save, the clipboard as other programs read it (wl-paste), and
# the keyboard back on the window once the save's box is closed, without a click:
# Ctrl+Q ends the program. Everything is done with the keyboard (see below).
#
# Weston's headless backend has no seat: no pointer, no keyboard and no clipboard, so
# nothing could be pressed and nothing pasted. Weston runs instead with its X11 backend
# inside the private Xvfb, which gives it a seat; xdotool's keys reach the program through
# weston, and screenshots of Xvfb show what weston composed.
source "$(dirname "$0")/e2e-common.sh"
e2e_begin wayland
for tool in weston wl-paste; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is not installed (scripts/install-deps.sh)"
done

export WAYLAND_DISPLAY="vesk-${DISPLAY#:}"
weston --backend=x11-backend.so --socket="$WAYLAND_DISPLAY" --no-config --idle-time=0 --use-pixman \
    --width=1000 --height=740 >"$E2E_TMP/weston.log" 2>&1 &
WM_PID=$!
# Up once its socket answers: wl-paste then says "No selection" rather than that it
# cannot connect.
weston_up() {
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || return 1
    timeout 5 wl-paste -l 2>&1 | grep -q "No selection"
}
e2e_wait 100 weston_up || e2e_fail "weston did not start: $(cat "$E2E_TMP/weston.log")"

# The window's rectangle on the screen, "width height left top", found by the window
# colour at its edges (the compositor places it where it likes).
window_rect() {
    local shot="$E2E_TMP/find.png"
    import -window root "$shot" 2>/dev/null || return 1
    convert "$shot" -fill black +opaque "rgb($WINDOW_COLOUR)" -fill white -opaque "rgb($WINDOW_COLOUR)" \
        -trim -format '%w %h %X %Y' info: 2>/dev/null | tr -d '+'
}
window_shown() {
    local w h x y
    read -r w h x y < <(window_rect)
    [ "$w $h" = "705 505" ] || return 1
    E2E_WINDOW_AT="$x $y"
    # The first activation has reset the sign: face 20 on a white board.
    e2e_face_shows "$(e2e_window_shot shown)" "$WORK/Faces/20.bmp"
}
(cd "$WORK" && exec env QT_QPA_PLATFORM=wayland "$E2E_APP") >"$E2E_TMP/app.log" 2>&1 &
APP_PID=$!
e2e_wait 150 window_shown || e2e_fail "the window did not show on Wayland with the reset sign"
start=$(e2e_window_shot start)
[ "$(e2e_pixel "$start" 400 12)" = "$WINDOW_COLOUR" ] || e2e_fail "title bar is $(e2e_pixel "$start" 400 12)"
[ "$(e2e_pixel "$start" 26 75)" = "255,255,255" ] || e2e_fail "board is $(e2e_pixel "$start" 26 75), not white"

# A face, "Png", and the save, from the keyboard: weston's X11 backend follows xdotool's
# pointer only now and then, and a click it places wrong lands on its launcher.
# Edit1 has the focus; Tab Tab Tab reaches the format choice at "Gif", Down chooses
# "Png", Tab reaches the face sheet with its frame on face 20, and Enter picks face 22.
e2e_key Tab Tab Tab Down Tab Right Right Return
picked() { e2e_face_shows "$(e2e_window_shot picked)" "$WORK/Faces/22.bmp"; }
e2e_wait 50 picked || e2e_fail "the sign does not show face 22 after Enter on the sheet"
before=$(e2e_window_shot before)
e2e_key ctrl+s
e2e_wait 50 test -s "$WORK/Image01.png" || e2e_fail "no Image01.png after the save"
e2e_check_saved "$before" "$WORK/Image01.png"

# The information box, placed by the compositor, has the keyboard and closes with Enter;
# the window is ready again with the sign reset.
sleep 0.5
e2e_shot information-box >/dev/null
e2e_key Return
e2e_wait 30 e2e_ready_after_save "$start" \
    || e2e_fail "after the box, the status is not \"Prêt !\", or the preview or the face stayed"

# The clipboard, as a program that is not Qt reads it. Weston keeps a copy of a selection
# in the first type offered, which it offers alone once the program's own offer goes: a
# picture offered as Qt's private type first would reach no other program.
sleep 0.5
types=$(timeout 10 wl-paste -l 2>&1)
e2e_log "the clipboard offers: $(tr "\n" " " <<<"$types")"
grep -qx 'image/png' <<<"$types" || e2e_fail "the clipboard offers no image/png: $(tr '\n' ' ' <<<"$types")"
timeout 10 wl-paste -t image/png >"$E2E_TMP/clip.png" || e2e_fail "wl-paste -t image/png failed"
e2e_check_corner "$before" "$E2E_TMP/clip.png"

# The keyboard is the window's again after a box, without a click: a second save, Enter,
# and Ctrl+Q ends the program. Weston gives the keyboard back to a closed window's
# parent once that window has faded out (wl-paste's too); a key pressed before then
# reaches no window at all, whatever the program asks (weston 10 offers no activation
# protocol), hence the pauses.
rm "$WORK/Image01.png"
sleep 1.5
e2e_key ctrl+s
e2e_wait 50 test -s "$WORK/Image01.png" || e2e_fail "no second save after the clipboard was read"
sleep 0.5
e2e_key Return
e2e_wait 30 e2e_ready_after_save "$start" || e2e_fail "the second save's box did not close with Enter"
sleep 1.5
e2e_key ctrl+q
e2e_wait_exit 50 || e2e_fail "Ctrl+Q did not end the program after the save's box closed"
[ "$APP_RC" = 0 ] || e2e_fail "exit code $APP_RC after Ctrl+Q"
e2e_log "ok"
