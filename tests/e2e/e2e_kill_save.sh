#!/usr/bin/env bash
# A program killed (SIGKILL) at any moment of a save leaves no temporary file beside
# the picture, and the picture is always either the earlier one or the new one, whole.
# A few starts, each killed a random few milliseconds after the save button's click.
source "$(dirname "$0")/e2e-common.sh"
e2e_begin kill_save
rounds=${E2E_KILL_ROUNDS:-6}
for ((i = 1; i <= rounds; i++)); do
    e2e_start_app
    e2e_click 521 203                   # "Png"
    e2e_move_to 596 228
    sleep 0.1
    xdotool click 1
    sleep "$(printf "0.%03d" $((RANDOM % 40)))"
    kill -KILL "$APP_PID"
    wait "$APP_PID" 2>/dev/null
    APP_PID=
    left=$(cd "$WORK" && ls -A | grep -v -x -e Faces -e Image01.png)
    [ -z "$left" ] || e2e_fail "round $i left files behind: $left"
    if [ -e "$WORK/Image01.png" ]; then
        [ "$(identify -format '%m %wx%h' "$WORK/Image01.png" 2>/dev/null)" = "PNG 132x122" ] \
            || e2e_fail "round $i left an incomplete Image01.png"
    fi
done
e2e_log "ok"
