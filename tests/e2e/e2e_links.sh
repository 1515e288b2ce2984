#!/usr/bin/env bash
# The help and site buttons hand their targets to the desktop's opener, which is a
# recording stand-in here: the help page as a file of the working folder, the site
# address in lower case from the command panel and with capitals from the title bar.
# The program does not wait for the opener and stays as it was.
source "$(dirname "$0")/e2e-common.sh"
e2e_begin links
mkdir -p "$E2E_TMP/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >> "%s"\n' "$E2E_TMP/opened" >"$E2E_TMP/bin/xdg-open"
chmod +x "$E2E_TMP/bin/xdg-open"
e2e_start_app "$WORK" PATH="$E2E_TMP/bin:$PATH" BROWSER="$E2E_TMP/bin/xdg-open"
before=$(e2e_window_shot before)

lines() { [ -s "$E2E_TMP/opened" ] && [ "$(wc -l <"$E2E_TMP/opened")" -ge "$1" ]; }

# button, click point (window coordinates), what the opener must receive
cases=(
    "SpeedButton1 595 121 help"
    "SpeedButton13 595 152 http://www.vesk-mivalys.fr/"
    "BI0 30 12 http://www.Vesk-Mivalys.fr/"
)
n=0
for c in "${cases[@]}"; do
    read -r button x y want <<<"$c"
    e2e_click "$x" "$y"
    n=$((n + 1))
    e2e_wait 50 lines "$n" || e2e_fail "$button did not reach the opener"
    got=$(sed -n "${n}p" "$E2E_TMP/opened")
    if [ "$want" = help ]; then
        # The help page need not exist: its name is resolved against the working folder.
        case "$got" in
            "$WORK/VeskMivalys.html" | "file://$WORK/VeskMivalys.html") ;;
            *) e2e_fail "$button handed '$got' to the opener, not the help page of $WORK" ;;
        esac
    else
        [ "$got" = "$want" ] || e2e_fail "$button handed '$got' to the opener, not '$want'"
    fi
done
sleep 0.3
[ "$(wc -l <"$E2E_TMP/opened")" = 3 ] || e2e_fail "the opener was called more than once per click: $(cat "$E2E_TMP/opened")"
kill -0 "$APP_PID" 2>/dev/null || e2e_fail "the program ended"
[ "$(e2e_window_pos)" = "0 0" ] || e2e_fail "a link button moved the window"
e2e_box_gone || e2e_fail "a box came up after a link button"
after=$(e2e_window_shot after)
[ "$(e2e_region_diff "$before" "$after" 8 31 166 218)" = 0 ] || e2e_fail "a link button changed the sign"
e2e_log "ok"
