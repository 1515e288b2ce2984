#!/usr/bin/env bash
# A working folder without Faces/20.bmp: the first reset cannot load its face, the
# error box comes up once as the window opens, and after Enter the window works.
source "$(dirname "$0")/e2e-common.sh"
e2e_begin missing-face
rm "$WORK/Faces/20.bmp"
e2e_start_app
e2e_wait 50 e2e_box_up || e2e_fail "no error box at start"
box=$(e2e_find "$BOX_TITLE")
read -r bw bh < <(xwininfo -id "$box" | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w, h}')
read -r bx by < <(xwininfo -id "$box" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
shot=$(e2e_shot box)
# The stop icon: a red disc at the box's left.
red=$(convert "$shot" -crop "60x${bh}+${bx}+${by}" +repage -fx '(r>0.7 && g<0.35 && b<0.35) ? 1 : 0' \
    -format '%[fx:round(mean*w*h)]' info:)
[ "$red" -gt 100 ] || e2e_fail "the box shows no stop icon ($red red pixels)"
# The open error names the file's full path: a long line of text, wider than any short
# message would make the box.
[ "$bw" -gt 400 ] || e2e_fail "the box is only $bw pixels wide for the open error"

e2e_key Return
e2e_wait 30 e2e_box_gone || e2e_fail "Enter did not close the error box"
# Once only: no second box follows.
for _ in 1 2 3 4 5 6 7 8 9 10; do
    sleep 0.1
    e2e_box_gone || e2e_fail "a second error box came up"
done

# The reset went as far as the load: three lines, white board; the window's own first
# face stays. Then the window works: a face press and typing.
s=$(e2e_window_shot after-box)
[ "$(e2e_pixel "$s" 26 100)" = "255,255,255" ] || e2e_fail "the sign did not take the three-line white board"
e2e_pick_face 222 455 22 || e2e_fail "a face press after the error box did not show face 22"
e2e_type 'Encore'
typed() { [ "$(e2e_region_diff "$s" "$(e2e_window_shot typed)" 28 60 125 13)" -gt 0 ]; }
e2e_wait 30 typed || e2e_fail "typing after the error box did not reach line 1"
e2e_box_gone || e2e_fail "an error box came up after the face press"
e2e_log "ok"
