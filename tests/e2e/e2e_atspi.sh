#!/usr/bin/env bash
# The program through the accessibility bus, as a screen reader drives it: every object
# has a role and a French name of its own, "Visage 22" then the save button, both by
# their actions, write Image01.png with face 22 and announce the status; each button's
# action does what a click does (the links reach a recording opener, the colour dialogs
# open, the save button's second action saves under another name, the minimise area
# iconifies the window); "Fermer" ends the run with 0. Runs under openbox, in a D-Bus
# session of its own (without a file chooser portal), where the accessibility bus
# starts on demand.
if [ -z "${E2E_OWN_BUS:-}" ]; then
    E2E_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e-common.sh"
e2e_begin atspi openbox
mkdir -p "$E2E_TMP/bin" "$E2E_TMP/out"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >> "%s"\n' "$E2E_TMP/opened" >"$E2E_TMP/bin/xdg-open"
chmod +x "$E2E_TMP/bin/xdg-open"
export E2E_OPENED="$E2E_TMP/opened" E2E_SAVED_AS="$E2E_TMP/out/autre.png"
e2e_start_app "$WORK" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 PATH="$E2E_TMP/bin:$PATH" BROWSER="$E2E_TMP/bin/xdg-open"
# Debian's python3-pyatspi, whatever python3 comes first on the PATH.
(cd "$WORK" && /usr/bin/python3 "$here/e2e_atspi.py") >&2 || e2e_fail "the program through AT-SPI"
iconic() { xprop -id "$APP_WINDOW" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
e2e_wait 30 iconic || e2e_fail "the minimise area's action left the window $(xprop -id "$APP_WINDOW" WM_STATE)"
[ "$(head -c 4 "$E2E_SAVED_AS" | tail -c 3)" = PNG ] || e2e_fail "the save under another name wrote no PNG file"

[ -f "$WORK/Image01.png" ] || e2e_fail "no Image01.png after the save button's action"
# The face drawn as the sign draws it: the saved picture's row 2 is the face's row 0.
# Below the board (face rows 53 on), where the writing never reaches, the face's opaque
# pixels must be in the picture exactly.
face_in_file() {
    local face="$WORK/Faces/$1.bmp" key
    key=$(e2e_pixel "$face" 0 121)
    convert "$WORK/Image01.png" -crop 132x67+0+55 +repage "$E2E_TMP/saved.png"
    convert "$face" -crop 132x67+0+53 +repage -transparent "rgb($key)" "$E2E_TMP/face.png"
    convert "$E2E_TMP/saved.png" "$E2E_TMP/face.png" -composite "$E2E_TMP/saved-face.png"
    [ "$(e2e_diff "$E2E_TMP/saved.png" "$E2E_TMP/saved-face.png")" = 0 ]
}
face_in_file 22 || e2e_fail "Image01.png does not show face 22"
face_in_file 20 && e2e_fail "Image01.png shows face 20, the face before"

# "Fermer" through the bus ends the program, with 0.
/usr/bin/python3 - <<'PY' || e2e_fail "no action on Fermer"
import pyatspi
app = next(a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.name == "Vesk-Mivalys2")
def find(o):
    for c in o:
        if c is None:
            continue
        if c.name == "Fermer" and c.getRoleName() == "push button":
            return c
        r = find(c)
        if r:
            return r
find(app[0]).queryAction().doAction(0)
PY
e2e_wait_exit 50 || e2e_fail "the program still runs after the action on Fermer"
[ "$APP_RC" = 0 ] || e2e_fail "the program ended with exit code $APP_RC"
e2e_log "ok"
