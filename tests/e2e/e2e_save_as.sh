#!/usr/bin/env bash
# "Enregistrer sous…" (Ctrl+Maj+S) as a user meets it. Where the session bus has the
# desktop's file chooser portal (a recording stand-in here, tests/e2e/fake_portal.py),
# the program asks it, transient for its window, on the pictures folder with the four
# formats, the one chosen in the window first, and writes the sign where the user said,
# in the format of its extension, else of the filter in force; the next dialog opens
# where the last save went. Without a portal, Qt's own dialog comes up and does the same.
# Neither touches Image01.*, and Ctrl+Q still ends the program afterwards.
if [ -z "${E2E_OWN_BUS:-}" ]; then
    E2E_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e-common.sh"
e2e_begin save_as
export XDG_CONFIG_HOME="$HOME/.config"
mkdir -p "$HOME/Pictures" "$E2E_TMP/out"
record="$E2E_TMP/portal.json"

/usr/bin/python3 "$here/fake_portal.py" "$record" \
    "$E2E_TMP/out/salut.png" "$E2E_TMP/out/sans-extension@2" - >"$E2E_TMP/portal.log" 2>&1 &
PORTAL_PID=$!
trap 'kill "$PORTAL_PID" 2>/dev/null; e2e_cleanup' EXIT
e2e_wait 50 grep -q ready "$E2E_TMP/portal.log" || e2e_fail "the stand-in portal did not start: $(cat "$E2E_TMP/portal.log")"

e2e_start_app
# Edit1 has the focus; Tab Tab Tab reaches the format choice, Down chooses "Png".
e2e_key Tab Tab Tab Down
sleep 0.3
before=$(e2e_window_shot before)
requests() { [ -s "$record" ] && [ "$(wc -l <"$record")" -ge "$1" ]; }

e2e_key ctrl+shift+s
e2e_wait 50 test -s "$E2E_TMP/out/salut.png" || e2e_fail "nothing written through the portal"
e2e_check_saved "$before" "$E2E_TMP/out/salut.png"
/usr/bin/python3 - "$record" "$HOME/Pictures" "$(printf 'x11:%x' "$APP_WINDOW")" <<'PY' || e2e_fail "the portal was asked wrongly"
import json, sys
request = json.loads(open(sys.argv[1]).readline())
options = request["options"]
expect = {
    "title": request["title"] == "Enregistrer sous…",
    "transient for the window": request["parent_window"] == sys.argv[3],
    "on the pictures folder": options["current_folder"] == sys.argv[2],
    "named as the save button names": options["current_name"] == "Image01.png",
    "five filters, the window's first": [f[0] for f in options["filters"]]
        == ["Image PNG", "Image GIF", "Image JPEG", "Image BMP", "Image WebP"],
    "the sizes": options["choices"] == [["scale", "Taille :", [[str(n), "×%d (%d × %d)" % (n, 132 * n, 122 * n)]
                                                               for n in range(1, 5)], "1"]],
    "its patterns": options["filters"][2][1] == [[0, "*.jpg"], [0, "*.jpeg"]],
    "the window's in force": options["current_filter"][0] == "Image PNG",
    "modal": options["modal"] is True,
}
wrong = [what for what, holds in expect.items() if not holds]
if wrong:
    print("wrong:", wrong, request)
    sys.exit(1)
PY

# A name without an extension: the format of the filter in force, at the size picked
# (×2); the dialog now opens where the last save went.
e2e_key ctrl+shift+s
e2e_wait 50 test -s "$E2E_TMP/out/sans-extension" || e2e_fail "no file without an extension"
[ "$(identify -format %m "$E2E_TMP/out/sans-extension")" = PNG ] \
    || e2e_fail "the file without an extension is $(identify -format %m "$E2E_TMP/out/sans-extension"), not PNG"
[ "$(identify -format %wx%h "$E2E_TMP/out/sans-extension")" = 264x244 ] \
    || e2e_fail "the file at ×2 is $(identify -format %wx%h "$E2E_TMP/out/sans-extension")"
folder=$(/usr/bin/python3 -c 'import json,sys; print(json.loads(open(sys.argv[1]).readlines()[1])["options"]["current_folder"])' "$record")
[ "$folder" = "$E2E_TMP/out" ] || e2e_fail "the second dialog opened on $folder, not where the last save went"

# Cancelled: nothing more.
e2e_key ctrl+shift+s
e2e_wait 50 requests 3 || e2e_fail "no third request"
sleep 0.5
[ "$(ls "$E2E_TMP/out" | wc -l)" = 2 ] || e2e_fail "a cancelled dialog wrote: $(ls "$E2E_TMP/out")"
ls "$WORK"/Image01.* >/dev/null 2>&1 && e2e_fail "a save under another name wrote $(ls "$WORK"/Image01.*)"
e2e_key ctrl+q
e2e_wait_exit 50 || e2e_fail "Ctrl+Q did not end the program after the dialogs"
[ "$APP_RC" = 0 ] || e2e_fail "exit code $APP_RC"

# No portal on the bus: Qt's own dialog, titled as the portal's, on the pictures folder.
kill "$PORTAL_PID"
wait "$PORTAL_PID" 2>/dev/null
e2e_start_app
before=$(e2e_window_shot before-qt)
e2e_key ctrl+shift+s
dialog_up() { [ -n "$(e2e_find "Enregistrer sous…")" ]; }
e2e_wait 100 dialog_up || e2e_fail "no file dialog of Qt's own without a portal"
sleep 0.5
e2e_shot qt-dialog >/dev/null
e2e_key ctrl+a
e2e_type "$E2E_TMP/out/qt.bmp"
e2e_key Return
e2e_wait 50 test -s "$E2E_TMP/out/qt.bmp" || e2e_fail "Qt's dialog wrote no qt.bmp"
[ "$(head -c 2 "$E2E_TMP/out/qt.bmp")" = BM ] || e2e_fail "qt.bmp is not a BMP file"
e2e_check_saved "$before" "$E2E_TMP/out/qt.bmp"
e2e_key ctrl+q
e2e_wait_exit 50 || e2e_fail "Ctrl+Q did not end the program after Qt's dialog"
e2e_log "ok"
