#!/usr/bin/env bash
# The clipboard that a save leaves: the window's 156 x 179 corner offered by name as
# image/png and image/bmp, which any program can paste. Then the clipboard as busy
# desktops make it: another program taking it over after every change, and an owner
# that never answers. Neither holds the window, fails a save, or changes what it
# writes: every save writes exactly the sign as composed.
source "$(dirname "$0")/e2e-common.sh"
e2e_begin clipboard
e2e_start_app
e2e_type 'Presse-papiers'
e2e_click 609 203                       # "Bmp"
e2e_move_to 596 228                     # SavVisu
sleep 0.3
before=$(e2e_window_shot before)
e2e_expected_save "$before" "$E2E_TMP/expected.png"
e2e_crop "$before" 0 0 156 179 "$E2E_TMP/corner.png"

# One save, the box closed with Enter; the file must hold exactly the composed sign.
save_once() {
    local what=$1 started
    rm -f "$WORK/Image01.bmp"
    started=$(date +%s%N)
    e2e_click 596 228
    e2e_wait 50 e2e_box_up || e2e_fail "no information box ($what)"
    local ms=$((($(date +%s%N) - started) / 1000000))
    e2e_key Return
    e2e_wait 30 e2e_box_gone || e2e_fail "Enter did not close the box ($what)"
    local d
    d=$(e2e_diff "$E2E_TMP/expected.png" "$WORK/Image01.bmp")
    [ "$d" = 0 ] || e2e_fail "Image01.bmp differs from the composed sign in $d pixels ($what)"
    echo "$ms"
}

save_once "a quiet clipboard" >/dev/null
targets=$(timeout 10 xclip -selection clipboard -t TARGETS -o) || e2e_fail "the clipboard offers nothing"
for type in image/png image/bmp; do
    grep -qx "$type" <<<"$targets" || e2e_fail "the clipboard does not offer $type: $(tr '\n' ' ' <<<"$targets")"
done
for type in png bmp; do
    timeout 10 xclip -selection clipboard -t "image/$type" -o >"$E2E_TMP/clip.$type" \
        || e2e_fail "no image/$type from the clipboard"
    d=$(e2e_diff "$E2E_TMP/corner.png" "$E2E_TMP/clip.$type")
    [ "$d" = 0 ] || e2e_fail "the clipboard's image/$type differs from the window's corner in $d pixels"
done

# Another program takes the clipboard back again and again, as clipboard managers do.
(
    while :; do
        printf 'autre chose' | xclip -selection clipboard -i 2>/dev/null
        sleep 0.02
    done
) &
TAKER=$!
trap 'kill $TAKER 2>/dev/null; e2e_cleanup' EXIT
for i in 1 2 3 4 5; do
    save_once "clipboard taken over, save $i" >/dev/null
done
kill "$TAKER" 2>/dev/null
wait "$TAKER" 2>/dev/null
sleep 0.2

# An owner that took the clipboard and then never answers anybody.
printf 'muet' | xclip -selection clipboard -i -quiet 2>/dev/null &
MUTE=$!
trap 'kill -CONT $MUTE 2>/dev/null; kill $MUTE 2>/dev/null; e2e_cleanup' EXIT
sleep 0.3
kill -STOP "$MUTE"
ms=$(save_once "an owner that never answers")
[ "$ms" -lt 3000 ] || e2e_fail "the save took $ms ms with an owner that never answers"
kill -CONT "$MUTE" 2>/dev/null
kill "$MUTE" 2>/dev/null
kill -0 "$APP_PID" 2>/dev/null || e2e_fail "the program ended"
e2e_log "ok"
