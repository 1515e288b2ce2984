#!/usr/bin/env bash
# Fractional desktop scaling: at 120 dpi (Xft.dpi, QT_FONT_DPI, Xvfb's -dpi) and with
# Qt's scale variables at 1.25, the window stays 705 x 505 and looks exactly as at 96
# dpi; at 1.5 it becomes twice as large, 1410 x 1010. At every scale the saved picture
# is the same 132 x 122 file.
source "$(dirname "$0")/e2e-common.sh"
E2E_SCREEN=1600x1200x24
E2E_XVFB_ARGS=(-dpi 120)
e2e_begin scale

regions=("0 0 705 25" "8 31 166 218" "180 31 166 217" "368 47 330 110" "503 165 186 50" "8 255 689 241")

# Saves the sign as PNG at scale $1 (1 or 2), as Image01.png of the run named $2; keeps
# the window's regions at scale 1.
run() {
    local scale=$1 name=$2 i=0
    shift 2
    rm -f "$WORK/Image01.png"
    e2e_start_app "$WORK" "$@"
    [ "$(e2e_window_size)" = "$((705 * scale)) $((505 * scale))" ] \
        || e2e_fail "$name: a window of $(e2e_window_size) at scale $scale"
    if [ "$scale" = 1 ]; then
        xdotool mousemove 1500 1100
        sleep 0.3
        local shot
        shot=$(e2e_window_shot "$name")
        for r in "${regions[@]}"; do
            # shellcheck disable=SC2086
            e2e_crop "$shot" $r "$E2E_TMP/$name-$i.png"
            i=$((i + 1))
        done
    fi
    e2e_click $((521 * scale)) $((203 * scale))    # "Png"
    e2e_click $((596 * scale)) $((228 * scale))    # SavVisu
    e2e_wait 50 e2e_box_up || e2e_fail "$name: no information box after the save"
    e2e_key Return
    e2e_wait 30 e2e_box_gone || e2e_fail "$name: the information box stayed"
    cp "$WORK/Image01.png" "$E2E_TMP/$name.png" || e2e_fail "$name: no Image01.png"
    e2e_click $((672 * scale)) $((12 * scale))     # BB3
    e2e_wait_exit 50 || e2e_fail "$name: the program still runs after the close button"
    [ "$APP_RC" = 0 ] || e2e_fail "$name: exit code $APP_RC"
}

same_as_plain() {
    local name=$1 i d
    d=$(e2e_diff "$E2E_TMP/plain.png" "$E2E_TMP/$name.png")
    [ "$d" = 0 ] || e2e_fail "$name: the saved picture differs from the one at 96 dpi in $d pixels"
    [ -f "$E2E_TMP/$name-0.png" ] || return 0
    for i in "${!regions[@]}"; do
        d=$(e2e_diff "$E2E_TMP/plain-$i.png" "$E2E_TMP/$name-$i.png")
        [ "$d" = 0 ] || e2e_fail "$name: the region ${regions[$i]} differs from 96 dpi in $d pixels"
    done
}

run 1 plain
[ "$(identify -format '%wx%h' "$E2E_TMP/plain.png")" = 132x122 ] || e2e_fail "the saved picture is not 132 x 122"

# The desktop's font resolution, as GNOME or Xfce set it.
xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t120\n')"
run 1 xft-dpi-120
same_as_plain xft-dpi-120
xprop -root -remove RESOURCE_MANAGER

run 1 font-dpi-120 QT_FONT_DPI=120
same_as_plain font-dpi-120
run 1 physical-dpi-120 QT_USE_PHYSICAL_DPI=1
same_as_plain physical-dpi-120
run 1 scale-factor-1.25 QT_SCALE_FACTOR=1.25
same_as_plain scale-factor-1.25
run 1 screen-factors-1.25 QT_SCREEN_SCALE_FACTORS=1.25 QT_SCALE_FACTOR_ROUNDING_POLICY=PassThrough
same_as_plain screen-factors-1.25
run 2 scale-factor-1.5 QT_SCALE_FACTOR=1.5
same_as_plain scale-factor-1.5
e2e_log "ok"
