#!/usr/bin/env bash
# Qt's own command-line options change nothing: the window opens at (0, 0), 705 x 505,
# with its caption, and looks exactly as without them; the run ends with exit code 0.
source "$(dirname "$0")/e2e-common.sh"
e2e_begin options

# The regions of the window that no caret or selection blinks in: the title bar, the
# sign panel, the status, the command panel's buttons and the format choice.
regions=("0 0 705 25" "8 31 166 218" "180 31 166 217" "368 47 330 110" "503 165 186 50")

look() {
    local shot i=0
    # The pointer away from the window, where it highlights no button.
    xdotool mousemove 900 700
    sleep 0.3
    shot=$(e2e_window_shot "$1")
    for r in "${regions[@]}"; do
        # shellcheck disable=SC2086
        e2e_crop "$shot" $r "$E2E_TMP/$1-$i.png"
        i=$((i + 1))
    done
}

end_run() {
    e2e_click 672 12                       # BB3
    e2e_wait_exit 50 || e2e_fail "the program still runs after the close button ($1)"
    [ "$APP_RC" = 0 ] || e2e_fail "exit code $APP_RC after the close button ($1)"
}

e2e_start_app
look plain
end_run "no options"

E2E_APP_ARGS=(-reverse -geometry 300x200+200+100 -qwindowtitle Autre -title Autre -style windows
              -platform offscreen -name autre -stylesheet /nonexistent.qss)
e2e_start_app
[ "$(e2e_window_pos)" = "0 0" ] || e2e_fail "window at $(e2e_window_pos), not at 0 0"
[ "$(e2e_window_size)" = "705 505" ] || e2e_fail "window of $(e2e_window_size), not 705 505"
[ "$(xdotool getwindowname "$APP_WINDOW")" = "$TITLE" ] || e2e_fail "caption $(xdotool getwindowname "$APP_WINDOW")"
look options
for i in "${!regions[@]}"; do
    d=$(e2e_diff "$E2E_TMP/plain-$i.png" "$E2E_TMP/options-$i.png")
    [ "$d" = 0 ] || e2e_fail "with options, the region ${regions[$i]} differs in $d pixels"
done
grep -qi "stylesheet\|qss" "$E2E_TMP/app.log" && e2e_fail "Qt read an option: $(cat "$E2E_TMP/app.log")"
end_run "with options"
e2e_log "ok"
