#!/usr/bin/env bash
# The program ended by a signal, as a desktop's logout (SIGTERM), a closed terminal
# (SIGHUP) or Ctrl+C (SIGINT) ends it, after a drag has made its folder in the runtime
# folder: the run ends with exit code 0 and the folder is gone, as after the close
# button, also while a box is up.
source "$(dirname "$0")/e2e-common.sh"
e2e_begin end_signals

drag_folder() { compgen -G "$XDG_RUNTIME_DIR/vesk-mivalys2-*" | head -n 1; }
has_drag_folder() { [ -n "$(drag_folder)" ] && [ -e "$(drag_folder)/Image01.png" ]; }

# Each signal while the window waits for the user; SIGTERM once more while a save's box
# is up, whose own loop must end too.
for run in TERM INT HUP TERM:box; do
    signal=${run%%:*}
    e2e_start_app
    # A drag from the face on the sign to the preview box, dropped where nothing takes
    # it: the drag's file is written all the same.
    e2e_drag 90 150 150 0
    e2e_wait 50 has_drag_folder || e2e_fail "the drag made no folder in $XDG_RUNTIME_DIR"
    folder=$(drag_folder)
    if [ "$run" = TERM:box ]; then
        # The save button.
        e2e_click 593 228
        e2e_wait 50 e2e_box_up || e2e_fail "the save showed no box"
    fi
    kill -s "$signal" "$APP_PID"
    e2e_wait_exit 100 || e2e_fail "SIG$signal did not end the program"
    [ "$APP_RC" = 0 ] || e2e_fail "SIG$signal ended the program with exit code $APP_RC"
    [ -e "$folder" ] && e2e_fail "the drag's folder $folder is left after SIG$signal"
    grep -qi 'abort\|segmentation\|terminate called' "$E2E_TMP/app.log" \
        && e2e_fail "the program did not end cleanly on SIG$signal: $(cat "$E2E_TMP/app.log")"
done
e2e_log "ok"
