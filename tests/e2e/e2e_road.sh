#!/usr/bin/env bash
# The typical road: a face from the bottom row, a line typed, "Png" chosen, the sign
# saved. Image01.png holds what the window showed in the snapshot's rectangle, the
# clipboard holds the window's top-left corner, the information box is closed with
# Enter, and the window returns to "Prêt !" with the sign reset.
source "$(dirname "$0")/e2e-common.sh"
e2e_begin road
e2e_start_app
start=$(e2e_window_shot start)

# The third face of the bottom row: face 22, three lines.
e2e_pick_face 222 455 22 || e2e_fail "the sign does not show face 22 after the press"

# Edit1 kept the focus and its selected prompt: the line replaces it.
e2e_type 'Bonjour !'
typed() { [ "$(e2e_region_diff "$start" "$(e2e_window_shot typed)" 28 60 125 13)" -gt 0 ]; }
e2e_wait 30 typed || e2e_fail "line 1 did not take the typed text"

e2e_click 521 203                       # "Png"
e2e_move_to 596 228                     # SavVisu
sleep 0.2
before=$(e2e_window_shot before)
xdotool click 1
e2e_wait 50 e2e_box_up || e2e_fail "no information box after the save"
[ -f "$WORK/Image01.png" ] || e2e_fail "no Image01.png while the information box is up"

# While the box is up the window shows the preview and the status "Image sauvegardée".
during=$(e2e_window_shot during)
[ "$(e2e_region_diff "$start" "$during" 188 47 133 9)" -gt 0 ] || e2e_fail "the status label did not change during the save"

# The clipboard: the window's 156 x 179 top-left corner, as the window showed it.
timeout 10 xclip -selection clipboard -t image/png -o >"$E2E_TMP/clip.png" || e2e_fail "no picture on the clipboard"
e2e_check_corner "$before" "$E2E_TMP/clip.png"

# The file: the snapshot rectangle of the window, its window-coloured pixels white.
e2e_check_saved "$before" "$WORK/Image01.png"
# The preview beside the sign shows the same picture.
e2e_crop "$during" 196 56 132 122 "$E2E_TMP/preview.png"
d=$(e2e_diff "$E2E_TMP/preview.png" "$WORK/Image01.png")
[ "$d" = 0 ] || e2e_fail "the preview differs from Image01.png in $d pixels"

e2e_key Return
e2e_wait 30 e2e_box_gone || e2e_fail "Enter did not close the information box"
e2e_wait 30 e2e_ready_after_save "$start" || e2e_fail "after the save the status is not \"Prêt !\", or the preview or the face stayed"
[ "$(ls "$WORK" | grep -c '^Image01')" = 1 ] || e2e_fail "more than one file written: $(ls "$WORK")"
kill -0 "$APP_PID" 2>/dev/null || e2e_fail "the program ended"
e2e_log "ok"
