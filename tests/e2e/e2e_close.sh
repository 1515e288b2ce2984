#!/usr/bin/env bash
# Ending the program: the close button ends it at once with exit code 0, with the sign
# changed and nothing saved; no question is asked. e2e_close.sh openbox: a close
# request from the window manager (its Alt+F4) ends it the same way.
source "$(dirname "$0")/e2e-common.sh"
wm=${1:-}
e2e_begin "close${wm:+-$wm}" "$wm"
e2e_start_app
e2e_click 222 455                 # a face
e2e_type 'Au revoir'
sleep 0.2
if [ -n "$wm" ]; then
    e2e_key alt+F4
    how="a close request from $wm"
else
    e2e_click 672 12              # BB3
    how="a click on the close button"
fi
e2e_wait_exit 50 || e2e_fail "the program still runs after $how"
[ "$APP_RC" = 0 ] || e2e_fail "the program ended with exit code $APP_RC after $how"
[ -z "$(ls "$WORK" | grep '^Image01')" ] || e2e_fail "closing saved a picture"
e2e_window_up && e2e_fail "the window stayed on the screen"
e2e_log "ok"
