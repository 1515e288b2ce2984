#!/usr/bin/env bash
# The install tree: cmake --install puts the program, its menu starter and entry, the
# icon at five sizes and the sample faces in their places; the menu entry's command,
# started with a fresh home folder, opens the window on the installed faces and saves
# into the user's working folder.
source "$(dirname "$0")/e2e-common.sh"
: "${E2E_BUILD:?E2E_BUILD must name the build folder}"
e2e_begin install
prefix="$E2E_TMP/prefix"
cmake --install "$E2E_BUILD" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1 \
    || e2e_fail "cmake --install failed: $(cat "$E2E_TMP/install.log")"

for f in bin/vesk-mivalys2 bin/vesk-mivalys2-start; do
    [ -x "$prefix/$f" ] || e2e_fail "$f is not installed as a program"
done
entry="$prefix/share/applications/vesk-mivalys2.desktop"
[ -f "$entry" ] || e2e_fail "no menu entry"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || e2e_fail "the menu entry is not valid"
fi
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ -x "$prefix/bin/${exec_line%% *}" ] || e2e_fail "the entry's command '$exec_line' is not installed"
grep -qx 'Icon=vesk-mivalys2' "$entry" || e2e_fail "the entry names another icon"
for size in 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/vesk-mivalys2.png"
    [ "$(identify -format '%m %wx%h' "$icon" 2>/dev/null)" = "PNG ${size}x${size}" ] \
        || e2e_fail "no ${size}x${size} PNG icon at $icon"
done
for face in "$E2E_SOURCE"/Faces/*.bmp; do
    cmp -s "$face" "$prefix/share/vesk-mivalys2/Faces/${face##*/}" || e2e_fail "face ${face##*/} is not installed"
done

# The entry's command with a home folder of its own: its working folder is prepared.
E2E_APP="$prefix/bin/$exec_line"
home="$E2E_TMP/user"
mkdir -p "$home"
e2e_start_app "$WORK" HOME="$home" XDG_CONFIG_HOME="$home/.config"
work="$home/Vesk-Mivalys2"
[ -f "$work/Faces/20.bmp" ] || e2e_fail "the starter did not copy the faces to $work: $(ls -R "$home")"
for _ in 1 2 3 4 5; do
    sleep 0.1
    e2e_box_gone || e2e_fail "an error box came up at start"
done
e2e_face_shows "$(e2e_window_shot start)" "$work/Faces/20.bmp" || e2e_fail "the sign does not show face 20"
e2e_click 596 228                       # SavVisu, "Gif"
e2e_wait 50 e2e_box_up || e2e_fail "no information box after the save"
e2e_key Return
e2e_wait 30 e2e_box_gone || e2e_fail "Enter did not close the information box"
[ -f "$work/Image01.gif" ] || e2e_fail "Image01.gif is not in $work: $(ls "$work")"
e2e_log "ok"
