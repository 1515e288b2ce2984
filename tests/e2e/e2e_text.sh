#!/usr/bin/env bash
# Writing in another script and an emoji reaches the saved file. Cyrillic and an emoji
# are pasted into the first edit box through the clipboard (xdotool types only what the
# keyboard map holds), and the sign is saved as PNG: its first line shows their glyphs,
# the emoji in colour, where a line of as many characters that no font has, saved the
# same way, shows the empty boxes.
source "$(dirname "$0")/e2e-common.sh"
e2e_begin text
e2e_start_app

# The first line in the saved picture: Pancarte1 at (4, 1) of the sign, 125 x 13.
LINE='125 13 4 1'

# Pastes $1 over the whole text of Edit1, saves as PNG and keeps the file as $2.png.
paste_and_save() {
    printf '%s' "$1" | xclip -selection clipboard -i
    e2e_click 430 175
    e2e_key ctrl+a ctrl+v
    local before
    before=$(e2e_window_shot "before-$2")
    e2e_click 521 203
    e2e_click 596 228
    e2e_wait 50 e2e_box_up || e2e_fail "no information box after saving $2"
    e2e_key Return
    e2e_wait 30 e2e_box_gone || e2e_fail "Enter did not close the box after saving $2"
    [ -f "$WORK/Image01.png" ] || e2e_fail "saving $2 wrote no Image01.png"
    mv "$WORK/Image01.png" "$E2E_TMP/$2.png"
}
line_of() {
    read -r w h x y <<<"$LINE"
    convert "$1" -crop "${w}x${h}+$x+$y" +repage "$2"
}

paste_and_save 'Привет 😀' text
line_of "$E2E_TMP/text.png" "$E2E_TMP/text-line.png"
# U+0378 and U+1FFFD, unassigned: the font's empty box whatever the machine has.
paste_and_save "$(printf '\xcd\xb8\xcd\xb8\xcd\xb8\xcd\xb8\xcd\xb8\xcd\xb8 \xf0\x9f\xbf\xbd')" boxes
line_of "$E2E_TMP/boxes.png" "$E2E_TMP/boxes-line.png"

[ "$(e2e_dark_count "$E2E_TMP/text-line.png" 0 0 125 13)" -gt 40 ] || e2e_fail "the first line shows no writing"
[ "$(e2e_diff "$E2E_TMP/text-line.png" "$E2E_TMP/boxes-line.png")" -gt 40 ] \
    || e2e_fail "the Cyrillic and the emoji were saved as empty boxes"
# The emoji's yellow face.
yellow=$(convert "$E2E_TMP/text-line.png" -fx '(r>0.78 && g>0.59 && b<0.4) ? 1 : 0' \
    -format '%[fx:round(mean*w*h)]' info:)
[ "$yellow" -gt 10 ] || e2e_fail "the emoji was not saved in colour ($yellow yellow pixels)"
# Left of the emoji, the Cyrillic: its writing differs from the boxes there too.
[ "$(e2e_region_diff "$E2E_TMP/text-line.png" "$E2E_TMP/boxes-line.png" 0 0 80 13)" -gt 20 ] \
    || e2e_fail "the Cyrillic was saved as empty boxes"
e2e_log "ok"
