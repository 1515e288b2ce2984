# Common steps of the end-to-end scripts, sourced by each of them:
#   e2e_begin NAME [openbox]   own X server (and window manager), a working folder with Faces/
#   e2e_start_app              the real program, started in the working folder, with the
#                              arguments in the array E2E_APP_ARGS (none unless set)
#   e2e_click X Y [BUTTON]     a click at window coordinates
#   e2e_shot NAME              a screenshot of the whole screen; e2e_pixel FILE X Y -> "r,g,b"
#   e2e_check_saved SHOT FILE  a saved file against the window screenshot taken before the
#                              save; e2e_check_corner the clipboard's picture likewise
#   e2e_fail MESSAGE           keeps a screenshot in the build folder and ends the script
# Every wait is a bounded poll; the X server, the window manager and the program are
# ended on every exit.
#
# Set by ctest: E2E_APP (the program), E2E_SOURCE (the source tree), E2E_OUT (where
# screenshots of failures go).

set -u

: "${E2E_APP:?E2E_APP must name the program}"
: "${E2E_SOURCE:?E2E_SOURCE must name the source tree}"
: "${E2E_OUT:=$PWD}"

TITLE='Vesk-Pancartes-Mivalys @Septembre 2010-12'
BOX_TITLE='Vesk-Mivalys2'
WINDOW_COLOUR='82,104,118'
BTNFACE='240,240,240'

E2E_NAME=e2e
E2E_TMP=
XVFB_PID=
WM_PID=
APP_PID=
APP_WINDOW=
APP_RC=
E2E_APP_ARGS=()
# Xvfb's screen, and its further options (-dpi 120 ...).
: "${E2E_SCREEN:=1024x768x24}"
E2E_XVFB_ARGS=()

# ImageMagick's own convert, whatever else of that name comes first on the PATH.
convert() { /usr/bin/convert "$@"; }

e2e_log() { printf '%s: %s\n' "$E2E_NAME" "$*" >&2; }

e2e_cleanup() {
    local pid
    for pid in "$APP_PID" "$WM_PID" "$XVFB_PID"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null
    done
    for pid in "$APP_PID" "$WM_PID" "$XVFB_PID"; do
        [ -n "$pid" ] && wait "$pid" 2>/dev/null
    done
    if [ -n "$E2E_TMP" ]; then
        # E2E_KEEP=1 keeps every screenshot of the run for a look.
        if [ "${E2E_KEEP:-}" = 1 ]; then
            mkdir -p "$E2E_OUT/e2e-shots/$E2E_NAME"
            cp "$E2E_TMP"/*.png "$E2E_OUT/e2e-shots/$E2E_NAME/" 2>/dev/null
        fi
        rm -rf "$E2E_TMP"
    fi
    return 0
}

e2e_fail() {
    local keep="$E2E_OUT/e2e-failures"
    mkdir -p "$keep"
    if [ -n "$XVFB_PID" ]; then
        import -window root "$keep/$E2E_NAME.png" 2>/dev/null \
            && e2e_log "screenshot of the failure: $keep/$E2E_NAME.png"
    fi
    [ -n "$E2E_TMP" ] && [ -s "$E2E_TMP/app.log" ] && { e2e_log "program output:"; cat "$E2E_TMP/app.log" >&2; }
    e2e_log "FAIL: $*"
    exit 1
}

# Polls a command every 0.1 s until it succeeds or the time (in tenths) runs out.
e2e_wait() {
    local tenths=$1; shift
    local i
    for ((i = 0; i < tenths; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

e2e_begin() {
    E2E_NAME=$1
    local wm=${2:-}
    trap e2e_cleanup EXIT
    trap 'exit 1' INT TERM
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/vesk-e2e.XXXXXX")
    export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    export HOME="$E2E_TMP/home"
    mkdir -p "$HOME"
    WORK="$E2E_TMP/work"
    mkdir -p "$WORK/Faces"
    cp "$E2E_SOURCE"/Faces/*.bmp "$WORK/Faces/"

    # A free display in a range of our own. Two scripts may try the same number at
    # once: the server whose process id is in the display's lock file has it, and the
    # other tries the next number.
    local n
    for n in $(seq 170 199); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 "$E2E_SCREEN" "${E2E_XVFB_ARGS[@]}" -nolisten tcp -noreset >"$E2E_TMP/xvfb.log" 2>&1 &
        XVFB_PID=$!
        export DISPLAY=":$n"
        if e2e_wait 50 e2e_x_ready "$n" && e2e_x_ours "$n"; then
            break
        fi
        kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=
    done
    [ -n "$XVFB_PID" ] || e2e_fail "no X server could be started"

    if [ "$wm" = openbox ]; then
        # No edge resistance, so that a drag moves the window by exactly its distance.
        cat >"$E2E_TMP/openbox.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <resistance><strength>0</strength><screen_edge_strength>0</screen_edge_strength></resistance>
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>
  <keyboard><keybind key="A-F4"><action name="Close"/></keybind></keyboard>
  <mouse>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
  </mouse>
</openbox_config>
EOF
        openbox --config-file "$E2E_TMP/openbox.xml" >"$E2E_TMP/openbox.log" 2>&1 &
        WM_PID=$!
        e2e_wait 50 e2e_wm_ready || e2e_fail "openbox did not start: $(cat "$E2E_TMP/openbox.log")"
    fi
}

e2e_x_ours() { [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$1-lock")" = "$XVFB_PID" ]; }
# Ready when our server answers, or settled when the display went to another one.
e2e_x_ready() {
    kill -0 "$XVFB_PID" 2>/dev/null || return 0
    if [ -e "/tmp/.X$1-lock" ] && ! e2e_x_ours "$1"; then
        [ -s "/tmp/.X$1-lock" ] && return 0
    fi
    e2e_x_ours "$1" && xdpyinfo >/dev/null 2>&1
}
e2e_wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# The id of the one visible window whose name is exactly $1 (empty when none).
e2e_find() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}
e2e_window_up() { [ -n "$(e2e_find "$TITLE")" ]; }
e2e_box_up() { [ -n "$(e2e_find "$BOX_TITLE")" ]; }
e2e_box_gone() { ! e2e_box_up; }
# A window of the program other than the main one (a dialog) is shown.
e2e_dialog_up() {
    local w
    for w in $(xdotool search --onlyvisible --classname '^vesk-mivalys2$' 2>/dev/null); do
        [ "$w" != "$APP_WINDOW" ] && [ "$(xwininfo -id "$w" | awk '/^ *Width:/ {print $2}')" -gt 100 ] && return 0
    done
    return 1
}
e2e_dialog_gone() { ! e2e_dialog_up; }

# Starts the program in the working folder (or in $1) and waits for its window. More
# environment for the program can be given as NAME=VALUE words after the folder.
e2e_start_app() {
    local dir=${1:-$WORK}
    [ $# -gt 0 ] && shift
    (cd "$dir" && exec env QT_QPA_PLATFORM=xcb "$@" "$E2E_APP" "${E2E_APP_ARGS[@]}") >"$E2E_TMP/app.log" 2>&1 &
    APP_PID=$!
    e2e_wait 100 e2e_window_up || e2e_fail "the window did not appear"
    APP_WINDOW=$(e2e_find "$TITLE")
    # The first paint has happened once the title bar shows its colour.
    e2e_wait 50 e2e_painted || e2e_fail "the window was not painted"
}

e2e_painted() {
    local shot="$E2E_TMP/painted.png"
    import -window root "$shot" 2>/dev/null || return 1
    local x y
    read -r x y < <(e2e_window_pos)
    [ "$(e2e_pixel "$shot" $((x + 300)) $((y + 20)))" = "$WINDOW_COLOUR" ]
}

# Waits for the program to end and keeps its exit code in APP_RC.
e2e_wait_exit() {
    local tenths=${1:-50} i
    for ((i = 0; i < tenths; i++)); do
        kill -0 "$APP_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$APP_PID" 2>/dev/null && return 1
    wait "$APP_PID"
    APP_RC=$?
    APP_PID=
    return 0
}

# "x y" of the window's top-left corner on the screen: as X knows it, or E2E_WINDOW_AT
# where the script found the window itself (a Wayland compositor's windows are no X
# windows).
E2E_WINDOW_AT=
e2e_window_pos() {
    if [ -n "$E2E_WINDOW_AT" ]; then
        echo "$E2E_WINDOW_AT"
        return
    fi
    xwininfo -id "$APP_WINDOW" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}
e2e_window_size() {
    xwininfo -id "$APP_WINDOW" | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w, h}'
}

# Pointer actions at window coordinates.
e2e_to_screen() {
    local x y
    read -r x y < <(e2e_window_pos)
    echo $((x + $1)) $((y + $2))
}
e2e_move_to() {
    local sx sy
    read -r sx sy < <(e2e_to_screen "$1" "$2")
    xdotool mousemove "$sx" "$sy"
}
e2e_click() {
    e2e_move_to "$1" "$2"
    xdotool click "${3:-1}"
}
e2e_double_click() {
    e2e_move_to "$1" "$2"
    xdotool click --repeat 2 --delay 80 1
}
# A press at window (X, Y), a move in steps by (DX, DY) on the screen, a release.
e2e_drag() {
    local x=$1 y=$2 dx=$3 dy=$4 button=${5:-1} sx sy i steps=8
    read -r sx sy < <(e2e_to_screen "$x" "$y")
    xdotool mousemove "$sx" "$sy" mousedown "$button"
    for ((i = 1; i <= steps; i++)); do
        sleep 0.03
        xdotool mousemove $((sx + dx * i / steps)) $((sy + dy * i / steps))
    done
    sleep 0.1
    xdotool mouseup "$button"
}

e2e_shot() {
    import -window root "$E2E_TMP/$1.png" || e2e_fail "no screenshot"
    echo "$E2E_TMP/$1.png"
}
# A screenshot cut to the window, 705 x 505, in window coordinates.
e2e_window_shot() {
    local x y
    read -r x y < <(e2e_window_pos)
    import -window root -crop "705x505+$x+$y" +repage "$E2E_TMP/$1.png" || e2e_fail "no screenshot"
    echo "$E2E_TMP/$1.png"
}

e2e_pixel() {
    convert "$1" -format "%[fx:round(255*p{$2,$3}.r)],%[fx:round(255*p{$2,$3}.g)],%[fx:round(255*p{$2,$3}.b)]" info:
}
# A rectangle W x H at (X, Y) of an image, as a PNG file of its own.
e2e_crop() {
    convert "$1" -crop "$4x$5+$2+$3" +repage "$6"
}
# Number of pixels that differ between two pictures of the same size.
# A comparison that cannot be made (sizes differ, a file is missing) counts as all
# pixels differing.
e2e_diff() {
    local out
    out=$(compare -metric AE "$1" "$2" null: 2>&1)
    case $? in
        0 | 1) awk '{ printf "%d\n", $1 }' <<<"$out" ;;
        *) echo 999999 ;;
    esac
}
# How many pixels of the rectangle W x H at (X, Y) are darker than half grey.
e2e_dark_count() {
    convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace gray -threshold 50% -negate \
        -format '%[fx:round(mean*w*h)]' info:
}

# Changes the window's pixels between two screenshots in a rectangle, as a count.
e2e_region_diff() {
    local a=$1 b=$2 x=$3 y=$4 w=$5 h=$6
    e2e_crop "$a" "$x" "$y" "$w" "$h" "$E2E_TMP/ra.png"
    e2e_crop "$b" "$x" "$y" "$w" "$h" "$E2E_TMP/rb.png"
    e2e_diff "$E2E_TMP/ra.png" "$E2E_TMP/rb.png"
}

# The face file drawn as the sign draws it, over the sign area cut from a window
# screenshot: where the face is opaque the two must agree exactly.
e2e_face_shows() {
    local shot=$1 face=$2
    e2e_crop "$shot" 24 59 132 122 "$E2E_TMP/sign.png"
    local key
    key=$(e2e_pixel "$face" 0 121)
    convert "$E2E_TMP/sign.png" \( "$face" -transparent "rgb($key)" \) -composite "$E2E_TMP/signface.png"
    [ "$(e2e_diff "$E2E_TMP/sign.png" "$E2E_TMP/signface.png")" = 0 ]
}

# What a save must write, by its rule: the snapshot rectangle (132 x 122 at (24, 57)) of
# the window screenshot $1, its window-coloured pixels white, into the file $2.
e2e_expected_save() {
    convert "$1" -crop 132x122+24+57 +repage -fill white -opaque "rgb($WINDOW_COLOUR)" "$2"
}
# Fails unless the saved file $2 is exactly the picture that the window screenshot $1
# shows.
e2e_check_saved() {
    local before=$1 file=$2 name d
    name=$(basename "$file")
    [ "$(identify -format '%wx%h' "$file")" = 132x122 ] \
        || e2e_fail "$name is $(identify -format '%wx%h' "$file" 2>&1), not 132x122"
    e2e_expected_save "$before" "$E2E_TMP/expected.png"
    d=$(e2e_diff "$E2E_TMP/expected.png" "$file")
    [ "$d" = 0 ] || e2e_fail "$name differs from the screen's snapshot rectangle in $d pixels"
}
# Fails unless the picture file $2, read from the clipboard after a save, is the
# window's 156 x 179 top-left corner in the window screenshot $1.
e2e_check_corner() {
    local before=$1 clip=$2 d
    [ "$(identify -format '%wx%h' "$clip")" = 156x179 ] \
        || e2e_fail "the clipboard holds a $(identify -format '%wx%h' "$clip" 2>&1) picture"
    e2e_crop "$before" 0 0 156 179 "$E2E_TMP/corner.png"
    d=$(e2e_diff "$E2E_TMP/corner.png" "$clip")
    [ "$d" = 0 ] || e2e_fail "the clipboard's corner differs from the screen in $d pixels"
}
# Once a save's box is closed: "Prêt !" again and no preview, as in the window
# screenshot $1 taken at the start, and the sign reset to face 20.
e2e_ready_after_save() {
    local shot
    shot=$(e2e_window_shot after)
    [ "$(e2e_region_diff "$1" "$shot" 180 31 166 217)" = 0 ] && e2e_face_shows "$shot" "$WORK/Faces/20.bmp"
}

# Keyboard input to whatever has the focus.
# Presses the face sheet at window (x, y) and waits until the sign shows face NN.
e2e_pick_face() {
    local x=$1 y=$2 face=$3
    e2e_click "$x" "$y"
    shows() { e2e_face_shows "$(e2e_window_shot picked)" "$WORK/Faces/$face.bmp"; }
    e2e_wait 30 shows
}

e2e_type() { xdotool type --delay 40 "$1"; }
e2e_key() { xdotool key "$@"; }
