#!/usr/bin/env bash
# The Debian packages: cpack makes one per program (the window, the command line, the
# server) and one of the faces they share, from the build folder; together they hold
# every installed file once, lintian finds no error or warning in them, their Depends
# are computed (the server's and the command's without Qt Widgets or X11), the window's
# Recommends name the fallback fonts, Qt's Wayland plugin and Qt's translations, and
# the home page is https. The window's package and the faces unpacked into a temporary
# root: its menu command, reached through a link, starts with a home folder whose
# pictures folder is set: the working folder is made there, a user's own help page
# already in it is kept, a save lands there and the help button opens that page. The
# server's package and the faces alone unpacked into another: its units, its options
# file, the server started by them, and its maintainer scripts.
source "$(dirname "$0")/e2e-common.sh"
source "$(dirname "$0")/e2e-installed.sh"
source "$(dirname "$0")/e2e-units.sh"
source "$(dirname "$0")/e2e-maintainer.sh"
: "${E2E_BUILD:?E2E_BUILD must name the build folder}"
e2e_begin package

cpack -G DEB --config "$E2E_BUILD/CPackConfig.cmake" -B "$E2E_TMP/package" >"$E2E_TMP/cpack.log" 2>&1 \
    || e2e_fail "cpack failed: $(cat "$E2E_TMP/cpack.log")"
names="vesk-mivalys2 vesk-mivalys2-data vesk-mivalys2-server"
[ "${E2E_SIGN:-0}" = 1 ] && names="$names vesk-mivalys2-sign"
declare -A deb
for name in $names; do
    found=("$E2E_TMP"/package/${name}_*.deb)
    [ ${#found[@]} = 1 ] && [ -f "${found[0]}" ] || e2e_fail "cpack made no single $name package: $(ls "$E2E_TMP/package")"
    deb[$name]=${found[0]}
done
[ "$(ls "$E2E_TMP"/package/*.deb | wc -l)" = "$(echo $names | wc -w)" ] \
    || e2e_fail "cpack made other packages: $(ls "$E2E_TMP/package")"

field() { dpkg-deb -f "${deb[$1]}" "$2"; }
version=$(field vesk-mivalys2 Version)
E2E_VERSION=$version
for name in $names; do
    [ "$(field "$name" Package)" = "$name" ] || e2e_fail "the package $name is named '$(field "$name" Package)'"
    [ "$(field "$name" Version)" = "$version" ] || e2e_fail "$name is version $(field "$name" Version), not $version"
    [ "$(field "$name" Homepage)" = https://www.vesk-mivalys.fr/ ] || e2e_fail "the home page of $name is $(field "$name" Homepage)"
    field "$name" Maintainer | grep -q '<.*@.*>' || e2e_fail "no maintainer address: $(field "$name" Maintainer)"
    # The versions that the package and its changelog give are the same.
    dpkg-deb --fsys-tarfile "${deb[$name]}" | tar -xO "./usr/share/doc/$name/changelog.gz" | gzip -dc \
        | head -n 1 | grep -q "^vesk-mivalys2 ($version) " || e2e_fail "the changelog's last entry in $name is not version $version"
    [ "$name" = vesk-mivalys2-data ] && continue
    field "$name" Depends | grep -q "\bvesk-mivalys2-data (= $version)" \
        || e2e_fail "$name does not depend on the faces of its version: $(field "$name" Depends)"
done
[ "$(field vesk-mivalys2-data Architecture)" = all ] || e2e_fail "the faces' package is for $(field vesk-mivalys2-data Architecture)"
for lib in libqt6widgets6 libgif7 libpng16-16 libjpeg62-turbo; do
    field vesk-mivalys2 Depends | grep -q "\b$lib\b" || e2e_fail "the window's Depends lacks $lib: $(field vesk-mivalys2 Depends)"
done
for recommended in fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji qt6-wayland qt6-translations-l10n; do
    field vesk-mivalys2 Recommends | grep -q "\b$recommended\b" || e2e_fail "the window's Recommends lacks $recommended: $(field vesk-mivalys2 Recommends)"
done
# A headless machine: no widgets, no X11, in what the package asks for or what its
# program links.
field vesk-mivalys2-server Depends | grep -q '\blibmicrohttpd12\b' || e2e_fail "the server's Depends lacks libmicrohttpd12"
for name in $names; do
    [ "$name" = vesk-mivalys2 ] && continue
    field "$name" Depends | grep -Eq '\b(libqt6widgets6|libx11-6)\b' && e2e_fail "$name depends on widgets or X11: $(field "$name" Depends)"
    e2e_log "$name Depends: $(field "$name" Depends)"
done
e2e_log "vesk-mivalys2 Depends: $(field vesk-mivalys2 Depends)"
dpkg-deb --fsys-tarfile "${deb[vesk-mivalys2]}" | tar -xO ./usr/share/metainfo/io.github.veskmivalys2.VeskMivalys2.metainfo.xml \
    | grep -q '<url type="homepage">https://' || e2e_fail "the metadata's home page is not https"

# What each package holds, as its list shows it: every file in one package alone.
for name in $names; do
    dpkg-deb -c "${deb[$name]}" | awk -v p="$name" '{print p, $1, $NF}' 
done >"$E2E_TMP/contents"
holds() { # package path
    grep -q "^$1 [^ ]* \./$2\$" "$E2E_TMP/contents" || e2e_fail "the package $1 lacks $2"
}
awk '$2 !~ /^d/ {print $3}' "$E2E_TMP/contents" | sort | uniq -d >"$E2E_TMP/twice"
[ ! -s "$E2E_TMP/twice" ] || e2e_fail "files in two packages: $(cat "$E2E_TMP/twice")"
for f in vesk-mivalys2:usr/bin/vesk-mivalys2 vesk-mivalys2:usr/bin/vesk-mivalys2-start \
         vesk-mivalys2-server:usr/bin/vesk-mivalys2-server; do
    grep -q "^${f%%:*} -rwxr-xr-x \./${f#*:}\$" "$E2E_TMP/contents" || e2e_fail "${f#*:} is not in ${f%%:*} as a program"
done
if [ "${E2E_SIGN:-0}" = 1 ]; then
    holds vesk-mivalys2-sign usr/bin/vesk-mivalys2-sign
    holds vesk-mivalys2-sign usr/share/man/man1/vesk-mivalys2-sign.1.gz
fi
holds vesk-mivalys2 usr/share/applications/vesk-mivalys2.desktop
holds vesk-mivalys2 "usr/share/metainfo/$APP_ID.metainfo.xml"
for size in $ICON_SIZES; do holds vesk-mivalys2 "usr/share/icons/hicolor/${size}x${size}/apps/vesk-mivalys2.png"; done
holds vesk-mivalys2 usr/share/icons/hicolor/scalable/apps/vesk-mivalys2.svg
holds vesk-mivalys2-data usr/share/vesk-mivalys2/Faces/20.bmp
holds vesk-mivalys2 usr/share/vesk-mivalys2/help/VeskMivalys.html
holds vesk-mivalys2 usr/share/man/man1/vesk-mivalys2.1.gz
holds vesk-mivalys2 usr/share/man/fr/man1/vesk-mivalys2-start.1.gz
for name in $names; do
    for f in copyright LICENSE changelog.gz fonts/LICENSE-Liberation.txt; do holds "$name" "usr/share/doc/$name/$f"; done
done
holds vesk-mivalys2-server usr/share/man/fr/man1/vesk-mivalys2-server.1.gz
holds vesk-mivalys2-server usr/lib/systemd/system/vesk-mivalys2-server.service
holds vesk-mivalys2-server usr/lib/systemd/system/vesk-mivalys2-server@.service
holds vesk-mivalys2-server usr/lib/systemd/system/vesk-mivalys2-server.socket
holds vesk-mivalys2-server usr/lib/systemd/system/vesk-mivalys2-server@.socket
holds vesk-mivalys2-server usr/share/doc/vesk-mivalys2-server/examples/nginx.conf
holds vesk-mivalys2-server usr/share/doc/vesk-mivalys2-server/examples/nginx-subpath.conf
holds vesk-mivalys2-server usr/share/doc/vesk-mivalys2-server/examples/prometheus.yml
holds vesk-mivalys2-server etc/default/vesk-mivalys2-server
# Under /etc the server's options file alone; the units are installed, never enabled.
grep ' \./etc/' "$E2E_TMP/contents" | grep -v '/$' | grep -v ' \./etc/default/vesk-mivalys2-server$' >"$E2E_TMP/etc" || true
[ ! -s "$E2E_TMP/etc" ] || e2e_fail "the packages write under /etc: $(cat "$E2E_TMP/etc")"
for name in $names; do
    [ "$name" = vesk-mivalys2-server ] && continue
    [ -z "$(dpkg-deb --ctrl-tarfile "${deb[$name]}" | tar -t | grep -E 'inst|rm$')" ] || e2e_fail "$name has maintainer scripts"
done
! grep -q 'share/doc/VeskMivalys2' "$E2E_TMP/contents" || e2e_fail "documentation under the project's name"
# Only what Debian allows: folders 0755, files 0644 or programs 0755, all root's.
for name in $names; do dpkg-deb -c "${deb[$name]}"; done \
    | awk '$1 !~ /^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x)$/ || $2 != "root/root"' >"$E2E_TMP/odd"
[ ! -s "$E2E_TMP/odd" ] || e2e_fail "odd modes or owners: $(cat "$E2E_TMP/odd")"

lintian --fail-on error,warning "${deb[@]}" >"$E2E_TMP/lintian.log" 2>&1 || e2e_fail "lintian: $(cat "$E2E_TMP/lintian.log")"

# The window's package, the command line's and the faces, as a desktop installs them.
root="$E2E_TMP/root"
for name in $names; do
    [ "$name" = vesk-mivalys2-server ] && continue
    dpkg-deb -x "${deb[$name]}" "$root" || e2e_fail "dpkg-deb -x ${deb[$name]} failed"
done
file -L "$root/usr/bin/vesk-mivalys2" | grep -q ', stripped' || e2e_fail "the program is not stripped"
installed_files "$root/usr"

home="$E2E_TMP/user"
mkdir -p "$home/.config" "$home/Images/Vesk-Mivalys2"
echo 'XDG_PICTURES_DIR="$HOME/Images"' >"$home/.config/user-dirs.dirs"
echo '<!DOCTYPE html><title>mes notes</title>' >"$home/Images/Vesk-Mivalys2/VeskMivalys.html"
installed_road "$root/usr" "$home" "$home/Images/Vesk-Mivalys2"
grep -q 'mes notes' "$home/Images/Vesk-Mivalys2/VeskMivalys.html" || e2e_fail "the user's own help page was replaced"
[ -f "$home/Images/Vesk-Mivalys2/VeskMivalys-fenetre.png" ] || e2e_fail "the help page's picture was not copied"

# The server's package and the faces alone, as a headless machine installs them: its
# program links neither Qt Widgets nor X11.
root="$E2E_TMP/server-root"
for name in vesk-mivalys2-server vesk-mivalys2-data; do
    dpkg-deb -x "${deb[$name]}" "$root" || e2e_fail "dpkg-deb -x ${deb[$name]} failed"
done
linked=$(objdump -p "$root/usr/bin/vesk-mivalys2-server" | awk '/NEEDED/ {print $2}')
! echo "$linked" | grep -Eq 'libQt6Widgets|libX11' || e2e_fail "the server links $(echo "$linked" | grep -E 'Widgets|X11')"
e2e_log "the server links: $(echo $linked)"
# Its options file names every option of the server's own --help.
conf="$root/etc/default/vesk-mivalys2-server"
for option in $("$root/usr/bin/vesk-mivalys2-server" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u); do
    case $option in --help | --version) continue ;; esac
    grep -q -- "$option" "$conf" || e2e_fail "the options file does not tell $option"
done

# The sign server's units and their sockets: systemd finds nothing wrong in them
# (beside the machine's own units, which they name, and the kill that reloads), and
# its own review rates the services at most 2.0 of exposure.
units="$root/usr/lib/systemd/system"
cp -a "$root" "$E2E_TMP/verify-root"
cp -rn /lib/systemd/system/. "$E2E_TMP/verify-root/usr/lib/systemd/system/"
mkdir -p "$E2E_TMP/verify-root/bin"
cp /bin/kill "$E2E_TMP/verify-root/bin/"
for kind in service socket; do
    cp "$units/vesk-mivalys2-server@.$kind" "$E2E_TMP/vesk-mivalys2-server@8081.$kind"
    systemd-analyze verify --man=no --root="$E2E_TMP/verify-root" "$units/vesk-mivalys2-server.$kind" \
        "$E2E_TMP/vesk-mivalys2-server@8081.$kind" >"$E2E_TMP/verify.log" 2>&1 \
        || e2e_fail "systemd-analyze verify: $(cat "$E2E_TMP/verify.log")"
    [ ! -s "$E2E_TMP/verify.log" ] || e2e_fail "systemd-analyze verify: $(cat "$E2E_TMP/verify.log")"
done
grep -q '^ListenStream=127.0.0.1:%i$' "$units/vesk-mivalys2-server@.socket" \
    || e2e_fail "an instance's socket does not listen on its port: $(grep Listen "$units/vesk-mivalys2-server@.socket")"
for unit in "$units/vesk-mivalys2-server.service" "$E2E_TMP/vesk-mivalys2-server@8081.service"; do
    systemd-analyze security --offline=true --root="$root" "$unit" >"$E2E_TMP/security.log" 2>&1
    exposure=$(sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\) .*/\1/p' "$E2E_TMP/security.log")
    [ -n "$exposure" ] || e2e_fail "systemd-analyze rates no exposure: $(cat "$E2E_TMP/security.log")"
    awk -v e="$exposure" 'BEGIN { exit !(e <= 2.0) }' || e2e_fail "$(basename "$unit") is exposed $exposure: $(cat "$E2E_TMP/security.log")"
    e2e_log "$(basename "$unit"): exposure $exposure"
done

# The single server's command: the options file's settings in their places.
unit_command "$root" vesk-mivalys2-server.service
[ "${command[*]}" = "$root/usr/bin/vesk-mivalys2-server --listen 127.0.0.1:8080 --faces $root/usr/share/vesk-mivalys2/Faces" ] \
    || e2e_fail "the single server starts: ${command[*]}"
# The template's own command, its port chosen by the system, with a second address of
# its own file, started under the unit's restrictions (and as nobody when the test
# runs as root): it finds its files in the package, tells systemd's notification
# socket it is ready, answers every door's signs, in every script, with the bytes of
# the same server unrestricted, and on both addresses; it reads its faces again on
# SIGHUP; on SIGTERM it exits 0.
echo 'VESK_INSTANCE_OPTS="--listen [::1]:0"' >"$root/etc/default/vesk-mivalys2-server-0"
unit_command "$root" vesk-mivalys2-server@0.service
rm "$root/etc/default/vesk-mivalys2-server-0"
[ "${command[0]}" = "$root/usr/bin/vesk-mivalys2-server" ] || e2e_fail "the unit starts ${command[0]}"
[ "${command[*]:1}" = "--listen 127.0.0.1:0 --faces $root/usr/share/vesk-mivalys2/Faces --max-per-address 0 --listen [::1]:0" ] \
    || e2e_fail "the instance with its own file starts: ${command[*]}"
for word in "${command[@]}"; do
    [[ $word != /* ]] || [ -e "$word" ] || e2e_fail "the unit names $word, not in the package"
done
chmod a+rx "$E2E_TMP" "$root"
declare -A port pid
trap 'kill "${pid[@]}" $(cat "$E2E_TMP"/units/*.service 2>/dev/null) 2>/dev/null; e2e_cleanup' EXIT
start_server() { # name [sandbox...]: the server started, its port once it listens
    local name=$1
    shift
    "$@" "${command[@]}" 2>"$E2E_TMP/$name.err" &
    pid[$name]=$!
    for _ in $(seq 100); do grep -q 'écoute' "$E2E_TMP/$name.err" && break; sleep 0.1; done
    port[$name]=$(grep -o 'http://127.0.0.1:[0-9]*' "$E2E_TMP/$name.err" | cut -d: -f3)
    [ -n "${port[$name]}" ] || e2e_fail "the $name server does not start: $(cat "$E2E_TMP/$name.err")"
}
/usr/bin/python3 -c 'import os, socket, sys
os.umask(0)
s = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
s.bind(sys.argv[1])
s.settimeout(30)
print(s.recv(4096).decode(), flush=True)' "$E2E_TMP/notify" >"$E2E_TMP/notified" &
notified=$!
for _ in $(seq 50); do [ -S "$E2E_TMP/notify" ] && break; sleep 0.1; done
export NOTIFY_SOCKET=$E2E_TMP/notify
start_server restricted /usr/bin/python3 "$E2E_SOURCE/tests/e2e/unit_sandbox.py" "$units/vesk-mivalys2-server@.service"
unset NOTIFY_SOCKET
wait "$notified" || true
grep -qx 'READY=1' "$E2E_TMP/notified" || e2e_fail "the restricted server tells systemd: $(cat "$E2E_TMP/notified")"
port6=$(sed -n 's|.* et http://\[::1\]:\([0-9]*\)/ .*|\1|p' "$E2E_TMP/restricted.err")
[ -n "$port6" ] && curl -sSf -g -m 10 -o /dev/null "http://[::1]:$port6/healthz" \
    || e2e_fail "the restricted server does not answer on its second address: $(cat "$E2E_TMP/restricted.err")"
start_server free
for address in / /healthz "/signe/22/Salut/les_amis.png?board=FFFF80" "/signe/5/Bravo_!.gif" \
               "/signe/27/%F0%9F%98%80%F0%9F%91%8D/%CE%B3%CE%B5%CE%B9%CE%AC/%D8%B3%D9%84%D8%A7%D9%85.jpg" \
               "/signe/14/%E0%A4%A8%E0%A4%AE%E0%A4%B8%E0%A5%8D%E0%A4%A4%E0%A5%87/%E4%BD%A0%E5%A5%BD.bmp"; do
    for side in restricted free; do
        code=$(curl -sS -g -m 30 -o "$E2E_TMP/$side.body" -w '%{http_code}' "http://127.0.0.1:${port[$side]}$address") || code=none
        [ "$code" = 200 ] || e2e_fail "the $side server answers $address with $code: $(tail -n 5 "$E2E_TMP/$side.err")"
    done
    cmp -s "$E2E_TMP/restricted.body" "$E2E_TMP/free.body" \
        || e2e_fail "under its unit's restrictions the server answers other bytes for $address"
done
kill -HUP "${pid[restricted]}"
e2e_wait 100 grep -q 'SIGHUP : visages relus' "$E2E_TMP/restricted.err" \
    || e2e_fail "the restricted server does not reload: $(tail -n 3 "$E2E_TMP/restricted.err")"
for side in restricted free; do
    kill -TERM "${pid[$side]}"
    code=0
    wait "${pid[$side]}" || code=$?
    [ "$code" = 0 ] || e2e_fail "the $side server exits $code on SIGTERM: $(tail -n 5 "$E2E_TMP/$side.err")"
done

maintainer_scripts "${deb[vesk-mivalys2-server]}" "$root"
e2e_log "ok"
