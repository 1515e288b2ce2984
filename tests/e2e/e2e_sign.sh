#!/usr/bin/env bash
# Composing the sign with real input: presses at the edges of the face sheet, a double
# click that empties a line, colours chosen and cancelled in the colour dialog, and a
# board in the window's own colour saved.
# e2e_sign.sh [openbox]: under a window manager, typing after the dialog reaches the
# edit box that had the focus (without one, X gives the focus to nobody when a dialog
# closes).
source "$(dirname "$0")/e2e-common.sh"
wm=${1:-}
e2e_begin "sign${wm:+-$wm}" "$wm"
e2e_start_app

# Window pixel (26, 100) lies in the board with three lines and below it with two.
three_lines() { [ "$(e2e_pixel "$1" 26 100)" = "255,255,255" ]; }
two_lines() { [ "$(e2e_pixel "$1" 26 100)" = "$BTNFACE" ]; }
edit3_hidden() { [ "$(e2e_dark_count "$1" 370 221 120 17)" = 0 ]; }

# sheet point (X, Y of the sheet), face then shown, layout
presses=(
    "688 40 20 two"       # the sheet's last column: the row's layout, the face stays
    "687 239 27 three"    # the last pixel of face 27
    "85 82 09 two"        # the first row of the second sheet row, first column
)
for p in "${presses[@]}"; do
    read -r x y face layout <<<"$p"
    e2e_click $((8 + x)) $((255 + y))
    pressed() {
        local s
        s=$(e2e_window_shot pressed)
        "${layout}_lines" "$s" && e2e_face_shows "$s" "$WORK/Faces/$face.bmp"
    }
    e2e_wait 30 pressed || e2e_fail "a press at sheet ($x, $y) does not show face $face with $layout lines"
    s=$(e2e_window_shot pressed)
    if [ "$layout" = two ]; then
        edit3_hidden "$s" || e2e_fail "Edit3 still shows after a press at sheet ($x, $y)"
    else
        edit3_hidden "$s" && e2e_fail "Edit3 is hidden after a press at sheet ($x, $y)"
    fi
done
# The sheet's last pixel row picks nothing and changes nothing.
before=$(e2e_window_shot before-last-row)
e2e_click 300 $((255 + 240))
sleep 0.3
after=$(e2e_window_shot after-last-row)
# (The sign and the preview box: Edit1's caret blinks in the command panel.)
[ "$(e2e_region_diff "$before" "$after" 0 25 346 226)" = 0 ] || e2e_fail "a press on the sheet's last row changed the window"

# A double click on Edit2 empties the box and line 2 (which read "---").
[ "$(e2e_dark_count "$after" 28 79 125 13)" -gt 0 ] || e2e_fail "line 2 is empty before the double click"
e2e_double_click 432 202
emptied() {
    local s
    s=$(e2e_window_shot emptied)
    # Right of the caret, which blinks at the box's left edge.
    [ "$(e2e_dark_count "$s" 28 79 125 13)" = 0 ] && [ "$(e2e_dark_count "$s" 378 194 115 17)" = 0 ]
}
e2e_wait 30 emptied || e2e_fail "a double click on Edit2 did not empty it and line 2"
s=$(e2e_window_shot emptied)
[ "$(e2e_dark_count "$s" 28 60 125 13)" -gt 0 ] || e2e_fail "the double click on Edit2 emptied line 1 too"

# The colour dialog, driven by its keys: its HTML field takes the colour, Enter is OK,
# Escape cancels.
colour_dialog() {
    local x=$1 y=$2 answer=$3
    e2e_click "$x" "$y"
    e2e_wait 50 e2e_dialog_up || e2e_fail "no colour dialog after a click at ($x, $y)"
    sleep 0.2
    if [ "$answer" = cancel ]; then
        e2e_key Escape
    else
        e2e_key alt+h ctrl+a
        e2e_type "$answer"
        e2e_key Return
    fi
    e2e_wait 30 e2e_dialog_gone || e2e_fail "the colour dialog stayed open"
}
pixel_is() { [ "$(e2e_pixel "$(e2e_window_shot colour)" "$1" "$2")" = "$3" ]; }

colour_dialog 596 59 '#3366cc'                       # board
e2e_wait 30 pixel_is 26 75 51,102,204 || e2e_fail "the board is not the chosen colour"
colour_dialog 596 90 '#c83c28'                       # background
e2e_wait 30 pixel_is 90 195 200,60,40 || e2e_fail "the background is not the chosen colour"
colour_dialog 596 90 cancel                          # background, cancelled
e2e_wait 30 pixel_is 90 195 "$BTNFACE" || e2e_fail "a cancelled background is not the button face colour"
s=$(e2e_window_shot colour)
# Closing the dialogs did not reset the sign: the board and face 09 are still there.
[ "$(e2e_pixel "$s" 26 75)" = 51,102,204 ] || e2e_fail "the board lost its colour after a cancelled dialog"
e2e_face_shows "$s" "$WORK/Faces/09.bmp" || e2e_fail "the face changed after the colour dialogs"
if [ -n "$wm" ]; then
    # Edit2 had the focus before the dialogs; line 2 was emptied.
    e2e_type 'Retour'
    back() { [ "$(e2e_dark_count "$(e2e_window_shot back)" 28 79 125 13)" -gt 10 ]; }
    e2e_wait 30 back || e2e_fail "typing after the colour dialog did not reach Edit2 and line 2"
fi

# A board in the window's own colour shows on the screen, and comes out white in the
# saved picture, where the snapshot leaves out the window colour.
colour_dialog 596 59 '#526876'
e2e_wait 30 pixel_is 26 75 "$WINDOW_COLOUR" || e2e_fail "the board is not the window colour"
e2e_click 521 203                       # "Png"
e2e_move_to 596 228
sleep 0.2
before=$(e2e_window_shot before-save)
xdotool click 1
e2e_wait 50 e2e_box_up || e2e_fail "no information box after the save"
e2e_key Return
e2e_wait 30 e2e_box_gone || e2e_fail "Enter did not close the information box"
[ "$(e2e_pixel "$WORK/Image01.png" 2 18)" = "255,255,255" ] \
    || e2e_fail "the window-coloured board is $(e2e_pixel "$WORK/Image01.png" 2 18) in Image01.png, not white"
e2e_check_saved "$before" "$WORK/Image01.png"
e2e_log "ok"
