# Checks of an installed tree, shared by e2e_install.sh (cmake --install) and
# e2e_package.sh (the Debian package unpacked). Sourced after e2e-common.sh.
#   installed_files PREFIX      every file in its place, valid and readable
#   installed_road PREFIX HOME  the menu entry's command, started through a symbolic
#                               link with that home folder: its working folder is
#                               prepared, a save lands there, the help button hands
#                               the page of that folder to the opener

APP_ID=io.github.veskmivalys2.VeskMivalys2
ICON_SIZES="16 22 24 32 48 64 128 256"

installed_files() {
    local prefix=$1 f size icon page
    for f in bin/vesk-mivalys2 bin/vesk-mivalys2-start; do
        [ -x "$prefix/$f" ] || e2e_fail "$f is not installed as a program"
    done
    local entry="$prefix/share/applications/vesk-mivalys2.desktop"
    [ -f "$entry" ] || e2e_fail "no menu entry"
    desktop-file-validate "$entry" || e2e_fail "the menu entry is not valid"
    grep -q '^Keywords=.' "$entry" || e2e_fail "the menu entry has no keywords"
    grep -qx 'Icon=vesk-mivalys2' "$entry" || e2e_fail "the entry names another icon"
    local exec_line
    exec_line=$(sed -n 's/^Exec=//p' "$entry")
    [ "$exec_line" = vesk-mivalys2-start ] || e2e_fail "the entry runs '$exec_line', not the starter"

    local meta="$prefix/share/metainfo/$APP_ID.metainfo.xml"
    [ -f "$meta" ] || e2e_fail "no metainfo at $meta"
    appstreamcli validate --no-net "$meta" >"$E2E_TMP/appstream.log" 2>&1 \
        || e2e_fail "the metainfo is not valid: $(cat "$E2E_TMP/appstream.log")"
    # The tree as a software centre reads it: the metadata with its menu entry.
    appstreamcli validate-tree --no-net "$prefix" >"$E2E_TMP/appstream.log" 2>&1 \
        || e2e_fail "the installed tree is not valid metadata: $(cat "$E2E_TMP/appstream.log")"
    grep -q '<launchable type="desktop-id">vesk-mivalys2.desktop</launchable>' "$meta" \
        || e2e_fail "the metainfo does not launch the menu entry"

    for size in $ICON_SIZES; do
        icon="$prefix/share/icons/hicolor/${size}x${size}/apps/vesk-mivalys2.png"
        [ "$(identify -format '%m %wx%h' "$icon" 2>/dev/null)" = "PNG ${size}x${size}" ] \
            || e2e_fail "no ${size}x${size} PNG icon at $icon"
    done
    /usr/bin/python3 -c 'import sys, xml.etree.ElementTree as x; assert x.parse(sys.argv[1]).getroot().tag == "{http://www.w3.org/2000/svg}svg"' \
        "$prefix/share/icons/hicolor/scalable/apps/vesk-mivalys2.svg" 2>/dev/null || e2e_fail "no scalable icon"

    for f in "$E2E_SOURCE"/Faces/*.bmp; do
        cmp -s "$f" "$prefix/share/vesk-mivalys2/Faces/${f##*/}" || e2e_fail "face ${f##*/} is not installed"
    done
    page="$prefix/share/vesk-mivalys2/help/VeskMivalys.html"
    [ -f "$page" ] || e2e_fail "no help page at $page"
    /usr/bin/python3 - "$page" <<'EOF' || e2e_fail "the help page is not a self-contained HTML5 page"
# Parses as HTML5 without a single error, runs no script, and every picture or link
# it uses is a file beside it: it reads the same with no network and no scripts.
import os, sys, html5lib
page = sys.argv[1]
doc = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False).parse(open(page, 'rb'))
assert doc.find('.//script') is None, "a script"
assert doc.get('lang') == 'fr', "not in French"
uses = [e.get(a) for e in doc.iter() for a in ('src', 'href') if e.get(a)]
assert uses, "no picture"
for u in uses:
    assert ':' not in u and not u.startswith('/'), "not a file beside the page: " + u
    assert os.path.isfile(os.path.join(os.path.dirname(page), u)), "missing: " + u
EOF

    # Every manual page reads without a warning from man, in French and in English.
    local pages="vesk-mivalys2 vesk-mivalys2-start"
    [ "${E2E_SIGN:-0}" = 1 ] && pages="$pages vesk-mivalys2-sign"
    for page in $pages; do
        for f in "$prefix/share/man/fr/man1/$page.1.gz" "$prefix/share/man/man1/$page.1.gz"; do
            LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$f" >"$E2E_TMP/man.txt" 2>"$E2E_TMP/man.err" \
                || e2e_fail "man cannot read $f"
            [ ! -s "$E2E_TMP/man.err" ] || e2e_fail "man warns about $f: $(cat "$E2E_TMP/man.err")"
            grep -Eq "^(NOM|NAME)$" "$E2E_TMP/man.txt" || e2e_fail "$f has no name section"
        done
        [ "$(man -M "$prefix/share/man" -w "$page" 2>/dev/null)" = "$prefix/share/man/man1/$page.1.gz" ] \
            || e2e_fail "man does not find $page in $prefix/share/man"
    done
    if [ "${E2E_SIGN:-0}" = 1 ]; then
        [ -x "$prefix/bin/vesk-mivalys2-sign" ] || e2e_fail "the sign maker is not installed"
        # From a folder without Faces/, the installed sample faces: the sign of face 22
        # as made from the source's Faces/.
        mkdir -p "$E2E_TMP/anywhere"
        (cd "$E2E_TMP/anywhere" && "$prefix/bin/vesk-mivalys2-sign" --face 22 --line Salut -o x.png) \
            >"$E2E_TMP/sign.log" 2>&1 || e2e_fail "the installed sign maker failed outside a faces folder: $(cat "$E2E_TMP/sign.log")"
        (cd "$E2E_TMP/anywhere" && "$prefix/bin/vesk-mivalys2-sign" --face 22 --line Salut \
            --faces "$E2E_SOURCE/Faces" -o y.png) || e2e_fail "the sign maker failed with --faces"
        cmp -s "$E2E_TMP/anywhere/x.png" "$E2E_TMP/anywhere/y.png" \
            || e2e_fail "the installed faces make another sign than the source's"
    fi

    local doc="$prefix/share/doc/vesk-mivalys2"
    for f in LICENSE copyright changelog.gz fonts/LICENSE-Liberation.txt fonts/LICENSE-DejaVu.txt; do
        [ -s "$doc/$f" ] || e2e_fail "no $f in $doc"
    done
    grep -q '^License: Expat$' "$doc/copyright" || e2e_fail "the copyright file does not name the program's licence"
}

installed_road() {
    local prefix=$1 home=$2 work=$3
    # The command as a user may reach it: through a link in a folder of their own.
    mkdir -p "$E2E_TMP/links" "$E2E_TMP/opener"
    ln -sf "$prefix/bin/vesk-mivalys2-start" "$E2E_TMP/links/vesk-mivalys2-start"
    printf '#!/bin/sh\nprintf "%%s\\n" "$@" >> "%s"\n' "$E2E_TMP/opened" >"$E2E_TMP/opener/xdg-open"
    chmod +x "$E2E_TMP/opener/xdg-open"
    E2E_APP="$E2E_TMP/links/vesk-mivalys2-start"
    e2e_start_app "$WORK" HOME="$home" XDG_CONFIG_HOME="$home/.config" PATH="$E2E_TMP/opener:$PATH"

    [ -f "$work/Faces/20.bmp" ] || e2e_fail "the starter did not copy the faces to $work: $(ls -R "$home")"
    local i
    for i in 1 2 3 4 5; do
        sleep 0.1
        e2e_box_gone || e2e_fail "an error box came up at start"
    done
    e2e_face_shows "$(e2e_window_shot start)" "$work/Faces/20.bmp" || e2e_fail "the sign does not show face 20"
    e2e_click 596 228                       # SavVisu, "Gif"
    e2e_wait 50 e2e_box_up || e2e_fail "no information box after the save"
    e2e_key Return
    e2e_wait 30 e2e_box_gone || e2e_fail "Enter did not close the information box"
    [ "$(identify -format '%m %wx%h' "$work/Image01.gif" 2>/dev/null)" = "GIF 132x122" ] \
        || e2e_fail "no 132 x 122 Image01.gif in $work: $(ls "$work")"

    opened() { [ -s "$E2E_TMP/opened" ]; }
    e2e_click 595 121                       # SpeedButton1, the help page
    e2e_wait 50 opened || e2e_fail "the help button did not reach the opener"
    local target
    target=$(head -n 1 "$E2E_TMP/opened")
    target=${target#file://}
    [ "$target" = "$work/VeskMivalys.html" ] || e2e_fail "the help button handed '$target', not $work/VeskMivalys.html"
    [ -s "$target" ] || e2e_fail "the help page handed to the opener does not exist"
}
