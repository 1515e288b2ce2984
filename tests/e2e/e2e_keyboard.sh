#!/usr/bin/env bash
# A sign made and saved with the keyboard alone: the lines typed, Tab to the format and
# the arrows to "Png", Tab to the face sheet, whose frame the arrows move to face 22 and
# Enter picks, Ctrl+P for the board's colour, Ctrl+S to save, Enter to close the box,
# Ctrl+Q to end with 0. Under a window manager, which gives the focus back to the
# window when a dialog closes, as a keyboard user's desktop does.
source "$(dirname "$0")/e2e-common.sh"
e2e_begin keyboard openbox
e2e_start_app

pixel_is() { [ "$(e2e_pixel "$(e2e_window_shot keys)" "$1" "$2")" = "$3" ]; }

# Edit1 has the focus with its prompt selected; Tab selects the next box's prompt.
e2e_type 'Clavier'
e2e_key Tab
e2e_type 'seul'
lines() { [ "$(e2e_dark_count "$(e2e_window_shot lines)" 28 79 125 13)" -gt 10 ]; }
e2e_wait 30 lines || e2e_fail "line 2 did not take the typed text"

# Edit3, then the format choice at "Gif"; Down chooses "Png", below it.
e2e_key Tab Tab Down
# The face sheet: a gold frame on face 20's cell, inside its white lines.
e2e_key Tab
e2e_wait 30 pixel_is 9 416 255,200,0 || e2e_fail "no focus frame on the sheet's face 20"
e2e_key Right Right
e2e_wait 30 pixel_is 181 416 255,200,0 || e2e_fail "the frame did not move to face 22"
pixel_is 9 416 255,200,0 && e2e_fail "the frame stayed on face 20 too"
e2e_key Return
shows22() { e2e_face_shows "$(e2e_window_shot picked)" "$WORK/Faces/22.bmp"; }
e2e_wait 30 shows22 || e2e_fail "Enter on the sheet did not pick face 22"

# The next Tab: the writing colour button, with its dotted focus frame.
e2e_key Tab
framed() {
    local s
    s=$(e2e_window_shot button)
    [ "$(e2e_pixel "$s" 371 51)" = 0,0,0 ] && [ "$(e2e_pixel "$s" 372 51)" = 255,255,255 ]
}
e2e_wait 30 framed || e2e_fail "no focus frame on the writing colour button"

# Ctrl+P: the board's colour, typed into the dialog's HTML field.
e2e_key ctrl+p
e2e_wait 50 e2e_dialog_up || e2e_fail "Ctrl+P opened no colour dialog"
sleep 0.2
e2e_key alt+h ctrl+a
e2e_type '#3366cc'
e2e_key Return
e2e_wait 30 e2e_dialog_gone || e2e_fail "the colour dialog stayed open"
e2e_wait 30 pixel_is 26 75 51,102,204 || e2e_fail "the board is not the chosen colour"

before=$(e2e_window_shot before-save)
e2e_key ctrl+s
e2e_wait 50 e2e_box_up || e2e_fail "Ctrl+S showed no information box"
e2e_key Return
e2e_wait 30 e2e_box_gone || e2e_fail "Enter did not close the information box"
[ -f "$WORK/Image01.png" ] || e2e_fail "Ctrl+S did not write Image01.png"
e2e_check_saved "$before" "$WORK/Image01.png"

e2e_key ctrl+q
e2e_wait_exit 50 || e2e_fail "the program still runs after Ctrl+Q"
[ "$APP_RC" = 0 ] || e2e_fail "Ctrl+Q ended the program with exit code $APP_RC"
e2e_log "ok"
