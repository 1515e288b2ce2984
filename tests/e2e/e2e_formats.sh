#!/usr/bin/env bash
# The four formats, one save each, leave Image01.gif, .png, .jpg and .bmp side by side,
# each a 132 x 122 picture of the same sign: PNG and BMP exactly what the window showed,
# GIF and JPEG close to it.
source "$(dirname "$0")/e2e-common.sh"
shopt -s extglob
e2e_begin formats
e2e_start_app
e2e_type 'Quatre formats'
sleep 0.3
e2e_move_to 596 228
sleep 0.2
# Each save resets the sign, which keeps its lines: every save sees this same window.
before=$(e2e_window_shot before)
e2e_expected_save "$before" "$E2E_TMP/expected.png"

# format, radio button (window coordinates), file, what identify calls it
formats=(
    "Gif 521 187 gif GIF"
    "Png 521 203 png PNG"
    "Jpg 609 187 jpg JPEG"
    "Bmp 609 203 bmp BMP"
)
for f in "${formats[@]}"; do
    read -r name x y ext magick <<<"$f"
    e2e_click "$x" "$y"
    e2e_click 596 228
    e2e_wait 50 e2e_box_up || e2e_fail "no information box after saving as $name"
    e2e_key Return
    e2e_wait 30 e2e_box_gone || e2e_fail "Enter did not close the box after saving as $name"
    file="$WORK/Image01.$ext"
    [ -f "$file" ] || e2e_fail "saving as $name wrote no $file: $(ls "$WORK")"
    got=$(identify -format '%m %wx%h' "$file")
    # ImageMagick names a BMP with the 40-byte header BMP3.
    [[ $got == "$magick"?(3)" 132x122" ]] || e2e_fail "Image01.$ext is $got, not a 132x122 $magick"
done
[ "$(ls "$WORK" | grep -c '^Image01\.')" = 4 ] || e2e_fail "not four files side by side: $(ls "$WORK")"

for ext in png bmp; do
    d=$(e2e_diff "$E2E_TMP/expected.png" "$WORK/Image01.$ext")
    [ "$d" = 0 ] || e2e_fail "Image01.$ext differs from the window in $d pixels"
done
# Root mean square error, 0 to 1: small for the lossy formats, large for another picture.
rmse() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'; }
for c in "jpg 0.04" "gif 0.06"; do
    read -r ext limit <<<"$c"
    e=$(rmse "$E2E_TMP/expected.png" "$WORK/Image01.$ext")
    [ -n "$e" ] && awk -v e="$e" -v l="$limit" 'BEGIN { exit !(e < l) }' \
        || e2e_fail "Image01.$ext is too far from the window (RMSE ${e:-none}, limit $limit)"
done
e2e_log "ok"
