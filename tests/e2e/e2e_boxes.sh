#!/usr/bin/env bash
# The boxes under a window manager (openbox): the information box and both error boxes
# (a face that cannot be read, a save that fails) stand by one rule, centred on the
# screen by their frame (title bar and borders included), and are transient for the
# window; the error box of a working folder named as markup comes up and closes with
# Enter. The colour dialog opens where it opened the first time.
# Afterwards, a run that used the colour dialog has left the user's home folder as it
# was: nothing of the run is kept.
source "$(dirname "$0")/e2e-common.sh"
e2e_begin boxes openbox
export XDG_CONFIG_HOME="$E2E_TMP/config"
# A desktop session names its bus; without one, libdbus would start a bus of its own for
# the accessibility bridge and note it in ~/.dbus. Here the address leads to no bus.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/no-bus"
mkdir -p "$XDG_CONFIG_HOME"
before=$(cd "$E2E_TMP" && find home config | sort)

# A working folder named as markup, without face 22.
markup="$E2E_TMP/a<b>bold</b>z"
mkdir -p "$markup/Faces"
cp "$WORK"/Faces/*.bmp "$markup/Faces/"
rm "$markup/Faces/22.bmp"
e2e_start_app "$markup"

box_window() { e2e_find "$BOX_TITLE"; }
# "left top width height" of the box's frame on the screen.
box_frame() {
    local w=$1 l r t b x y width height
    read -r l r t b < <(xprop -id "$w" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read -r x y width height < <(xwininfo -id "$w" | awk '/Absolute upper-left X/ {x=$4}
        /Absolute upper-left Y/ {y=$4} /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print x, y, w, h}')
    echo $((x - l)) $((y - t)) $((width + l + r)) $((height + t + b))
}
# Centred to the pixel on the 1024 x 768 screen (an odd difference leaves half a pixel).
box_centred() {
    local fx fy fw fh
    read -r fx fy fw fh < <(box_frame "$(box_window)")
    local dx=$((2 * fx + fw - 1024)) dy=$((2 * fy + fh - 768))
    [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ]
}

# The information box, after a save.
e2e_click 596 228                       # SavVisu
e2e_wait 50 e2e_box_up || e2e_fail "no information box after the save"
e2e_wait 30 box_centred || e2e_fail "the information box's frame is at $(box_frame "$(box_window)"), not centred"
transient=$(xprop -id "$(box_window)" WM_TRANSIENT_FOR | sed 's/.*# //')
[ "$((transient))" = "$((APP_WINDOW))" ] \
    || e2e_fail "the information box is transient for $transient, not for the window ($APP_WINDOW)"
e2e_shot information-box >/dev/null
e2e_key Return
e2e_wait 30 e2e_box_gone || e2e_fail "Enter did not close the information box"

# The error box of face 22, missing from the folder named as markup.
e2e_click 222 455
e2e_wait 50 e2e_box_up || e2e_fail "no error box for the missing face"
e2e_wait 30 box_centred || e2e_fail "the missing face's error box's frame is at $(box_frame "$(box_window)"), not centred"
e2e_shot error-box >/dev/null
e2e_key Return
e2e_wait 30 e2e_box_gone || e2e_fail "Enter did not close the error box"

# The error box of a save that fails (a folder where the file would go), by the same rule.
rm -f "$markup/Image01.gif"
mkdir "$markup/Image01.gif"
e2e_click 596 228                       # SavVisu
e2e_wait 50 e2e_box_up || e2e_fail "no error box for the failed save"
e2e_wait 30 box_centred || e2e_fail "the failed save's error box's frame is at $(box_frame "$(box_window)"), not centred"
e2e_key Return
e2e_wait 30 e2e_box_gone || e2e_fail "Enter did not close the failed save's error box"

# The colour dialog, twice at the same place; accepted: Qt would write its custom
# colours for every Qt program.
dialog_frame() {
    local w
    for w in $(xdotool search --onlyvisible --classname '^vesk-mivalys2$' 2>/dev/null); do
        [ "$w" != "$APP_WINDOW" ] && box_frame "$w" && return
    done
}
places=()
for opening in 1 2; do
    e2e_click 430 60                    # SpeedButton2
    e2e_wait 50 e2e_dialog_up || e2e_fail "no colour dialog"
    sleep 0.3
    places+=("$(dialog_frame)")
    e2e_shot "colour-dialog-$opening" >/dev/null
    e2e_key Return
    e2e_wait 30 e2e_dialog_gone || e2e_fail "Enter did not close the colour dialog"
done
[ "${places[0]}" = "${places[1]}" ] || e2e_fail "the colour dialog opened at ${places[0]}, then at ${places[1]}"

e2e_click 672 12                        # BB3
e2e_wait_exit 50 || e2e_fail "the program still runs after the close button"
[ "$APP_RC" = 0 ] || e2e_fail "exit code $APP_RC"
after=$(cd "$E2E_TMP" && find home config | sort)
[ "$after" = "$before" ] || e2e_fail "the run left files in the home folder: $(diff <(echo "$before") <(echo "$after"))"
e2e_log "ok"
