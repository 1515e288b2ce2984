#!/usr/bin/env bash
# The close button ends the program at once with exit code 0, with the sign changed
# and nothing saved; no question is asked.
source "$(dirname "$0")/e2e-common.sh"
e2e_begin close
e2e_start_app
e2e_click 222 455                 # a face
e2e_type 'Au revoir'
sleep 0.2
e2e_click 672 12                  # BB3
e2e_wait_exit 50 || e2e_fail "the program still runs after a click on the close button"
[ "$APP_RC" = 0 ] || e2e_fail "the program ended with exit code $APP_RC"
[ -z "$(ls "$WORK" | grep '^Image01')" ] || e2e_fail "closing saved a picture"
e2e_window_up && e2e_fail "the window stayed on the screen"
e2e_log "ok"
