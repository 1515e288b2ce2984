#!/usr/bin/env bash
# Start: the window opens at (0, 0), 705 x 505, with its caption, in the state of its
# first activation, and the first key typed replaces the selected text of Edit1.
source "$(dirname "$0")/e2e-common.sh"
e2e_begin start
e2e_start_app

[ "$(e2e_window_pos)" = "0 0" ] || e2e_fail "window at $(e2e_window_pos), not at 0 0"
[ "$(e2e_window_size)" = "705 505" ] || e2e_fail "window of $(e2e_window_size), not 705 505"
[ "$(xdotool getwindowname "$APP_WINDOW")" = "$TITLE" ] || e2e_fail "caption $(xdotool getwindowname "$APP_WINDOW")"

shot=$(e2e_window_shot start)
# The program's own title bar, in the window colour between the banner and the move button.
[ "$(e2e_pixel "$shot" 400 12)" = "82,104,118" ] || e2e_fail "title bar is $(e2e_pixel "$shot" 400 12)"
# The reset of the first activation: face 20, white board, button-face background,
# the third line and its edit box shown, the lines still "---".
e2e_face_shows "$shot" "$WORK/Faces/20.bmp" || e2e_fail "the sign does not show face 20"
[ "$(e2e_pixel "$shot" 26 75)" = "255,255,255" ] || e2e_fail "board is $(e2e_pixel "$shot" 26 75), not white"
[ "$(e2e_pixel "$shot" 90 195)" = "$BTNFACE" ] || e2e_fail "background is $(e2e_pixel "$shot" 90 195)"
for line in 60 79 98; do
    [ "$(e2e_dark_count "$shot" 28 "$line" 125 13)" -gt 0 ] || e2e_fail "the line at row $line is empty"
done
[ "$(e2e_dark_count "$shot" 370 221 120 17)" -gt 20 ] || e2e_fail "Edit3 does not show its text"
# Edit1 has the focus with its whole text selected.
highlight=$(convert "$shot" -crop 125x17+370+167 +repage -fill black +opaque 'rgb(0,120,215)' \
    -fill white -opaque 'rgb(0,120,215)' -format '%[fx:round(mean*w*h)]' info:)
[ "$highlight" -gt 200 ] || e2e_fail "Edit1's text is not shown selected ($highlight highlighted pixels)"

# The first key replaces the prompt: Edit1 and line 1 hold only what was typed.
e2e_type 'OK'
typed_ready() {
    local s
    s=$(e2e_window_shot typed)
    [ "$(e2e_dark_count "$s" 28 60 125 13)" -gt 0 ] && [ "$(e2e_region_diff "$shot" "$s" 28 60 125 13)" -gt 0 ]
}
e2e_wait 30 typed_ready || e2e_fail "line 1 did not change after typing"
after=$(e2e_window_shot typed)
# A short word in the middle of line 1: the prompt, or a part of it kept beside the
# typed word, would reach further out.
[ "$(e2e_dark_count "$after" 28 60 40 13)" = 0 ] || e2e_fail "line 1 holds more than the typed word (left)"
[ "$(e2e_dark_count "$after" 113 60 40 13)" = 0 ] || e2e_fail "line 1 holds more than the typed word (right)"
[ "$(e2e_dark_count "$after" 28 60 125 13)" -gt 10 ] || e2e_fail "line 1 does not show the typed word"
# Edit1's prompt is gone: nothing is written in the right half of the box.
[ "$(e2e_dark_count "$after" 440 167 50 17)" = 0 ] || e2e_fail "Edit1 still holds the prompt"
[ "$(e2e_dark_count "$after" 370 167 60 17)" -gt 10 ] || e2e_fail "Edit1 does not show the typed word"
e2e_log "ok"
