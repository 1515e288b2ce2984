#!/usr/bin/env bash
# The Debian package: cpack makes it from the build folder; it holds every installed
# file, lintian finds no error or warning in it, its Depends are computed, its
# Recommends name the fallback fonts and Qt's Wayland plugin, and its home page is
# https. Unpacked into a temporary root, its menu command, reached through a link,
# starts with a home folder whose pictures folder is set: the working folder is made
# there, a user's own help page already in it is kept, a save lands there and the help
# button opens that page. Then the sign server's units and the server started by them.
source "$(dirname "$0")/e2e-common.sh"
source "$(dirname "$0")/e2e-installed.sh"
: "${E2E_BUILD:?E2E_BUILD must name the build folder}"
e2e_begin package

cpack -G DEB --config "$E2E_BUILD/CPackConfig.cmake" -B "$E2E_TMP/package" >"$E2E_TMP/cpack.log" 2>&1 \
    || e2e_fail "cpack failed: $(cat "$E2E_TMP/cpack.log")"
debs=("$E2E_TMP"/package/vesk-mivalys2_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || e2e_fail "cpack made no single package: $(ls "$E2E_TMP/package")"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vesk-mivalys2 ] || e2e_fail "the package is named '$(field Package)'"
for lib in libqt6widgets6 libgif7 libpng16-16 libjpeg62-turbo libmicrohttpd12; do
    field Depends | grep -q "\b$lib\b" || e2e_fail "Depends lacks $lib: $(field Depends)"
done
for recommended in fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji qt6-wayland; do
    field Recommends | grep -q "\b$recommended\b" || e2e_fail "Recommends lacks $recommended: $(field Recommends)"
done
[ "$(field Homepage)" = https://www.vesk-mivalys.fr/ ] || e2e_fail "the home page is $(field Homepage)"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/metainfo/io.github.veskmivalys2.VeskMivalys2.metainfo.xml \
    | grep -q '<url type="homepage">https://' || e2e_fail "the metadata's home page is not https"
field Maintainer | grep -q '<.*@.*>' || e2e_fail "no maintainer address: $(field Maintainer)"
# The versions that the package, its changelog and its metadata give are the same.
version=$(field Version)
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/vesk-mivalys2/changelog.gz | gzip -dc \
    | head -n 1 | grep -q "^vesk-mivalys2 ($version) " || e2e_fail "the changelog's last entry is not version $version"

# What the package holds, as its list shows it.
dpkg-deb -c "$deb" | awk '{print $1, $NF}' >"$E2E_TMP/contents"
holds() { grep -q " \./usr/$1\$" "$E2E_TMP/contents" || e2e_fail "the package lacks usr/$1"; }
for f in bin/vesk-mivalys2 bin/vesk-mivalys2-start bin/vesk-mivalys2-server; do
    grep -q "^-rwxr-xr-x \./usr/$f\$" "$E2E_TMP/contents" || e2e_fail "usr/$f is not in the package as a program"
done
[ "${E2E_SIGN:-0}" = 1 ] && holds bin/vesk-mivalys2-sign
holds share/applications/vesk-mivalys2.desktop
holds "share/metainfo/$APP_ID.metainfo.xml"
for size in $ICON_SIZES; do holds "share/icons/hicolor/${size}x${size}/apps/vesk-mivalys2.png"; done
holds share/icons/hicolor/scalable/apps/vesk-mivalys2.svg
holds share/vesk-mivalys2/Faces/20.bmp
holds share/vesk-mivalys2/help/VeskMivalys.html
holds share/man/man1/vesk-mivalys2.1.gz
holds share/man/fr/man1/vesk-mivalys2-start.1.gz
holds share/doc/vesk-mivalys2/copyright
holds share/doc/vesk-mivalys2/LICENSE
holds share/doc/vesk-mivalys2/fonts/LICENSE-Liberation.txt
holds share/man/fr/man1/vesk-mivalys2-server.1.gz
holds lib/systemd/system/vesk-mivalys2-server.service
holds lib/systemd/system/vesk-mivalys2-server@.service
holds share/doc/vesk-mivalys2/examples/nginx.conf
# The units are installed, never enabled: nothing under /etc, no script of the package's.
! grep -q ' \./etc/' "$E2E_TMP/contents" || e2e_fail "the package writes under /etc: $(grep ' ./etc/' "$E2E_TMP/contents")"
[ -z "$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'inst|rm$')" ] || e2e_fail "the package has maintainer scripts"
! grep -q 'share/doc/VeskMivalys2' "$E2E_TMP/contents" || e2e_fail "documentation under the project's name"
# Only what Debian allows: folders 0755, files 0644 or programs 0755, all root's.
dpkg-deb -c "$deb" | awk '$1 !~ /^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x)$/ || $2 != "root/root"' >"$E2E_TMP/odd"
[ ! -s "$E2E_TMP/odd" ] || e2e_fail "odd modes or owners: $(cat "$E2E_TMP/odd")"

lintian --fail-on error,warning "$deb" >"$E2E_TMP/lintian.log" 2>&1 || e2e_fail "lintian: $(cat "$E2E_TMP/lintian.log")"

root="$E2E_TMP/root"
dpkg-deb -x "$deb" "$root" || e2e_fail "dpkg-deb -x failed"
file -L "$root/usr/bin/vesk-mivalys2" | grep -q ', stripped' || e2e_fail "the program is not stripped"
installed_files "$root/usr"

home="$E2E_TMP/user"
mkdir -p "$home/.config" "$home/Images/Vesk-Mivalys2"
echo 'XDG_PICTURES_DIR="$HOME/Images"' >"$home/.config/user-dirs.dirs"
echo '<!DOCTYPE html><title>mes notes</title>' >"$home/Images/Vesk-Mivalys2/VeskMivalys.html"
installed_road "$root/usr" "$home" "$home/Images/Vesk-Mivalys2"
grep -q 'mes notes' "$home/Images/Vesk-Mivalys2/VeskMivalys.html" || e2e_fail "the user's own help page was replaced"
[ -f "$home/Images/Vesk-Mivalys2/VeskMivalys-fenetre.png" ] || e2e_fail "the help page's picture was not copied"

# The sign server's units, as systemd's own review rates them: at most 2.0 of exposure.
units="$root/usr/lib/systemd/system"
cp "$units/vesk-mivalys2-server@.service" "$E2E_TMP/vesk-mivalys2-server@8081.service"
for unit in "$units/vesk-mivalys2-server.service" "$E2E_TMP/vesk-mivalys2-server@8081.service"; do
    systemd-analyze security --offline=true --root="$root" "$unit" >"$E2E_TMP/security.log" 2>&1
    exposure=$(sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\) .*/\1/p' "$E2E_TMP/security.log")
    [ -n "$exposure" ] || e2e_fail "systemd-analyze rates no exposure: $(cat "$E2E_TMP/security.log")"
    awk -v e="$exposure" 'BEGIN { exit !(e <= 2.0) }' || e2e_fail "$(basename "$unit") is exposed $exposure: $(cat "$E2E_TMP/security.log")"
    e2e_log "$(basename "$unit"): exposure $exposure"
done

# The template's own command, its port chosen by the system, started under the unit's
# restrictions (and as nobody when the test runs as root): it finds its files in the
# package, and answers every door's signs, in every script, with the bytes of the same
# server unrestricted; on SIGTERM it exits 0.
read -r -a command <<<"$(sed -n 's/^ExecStart=//p' "$units/vesk-mivalys2-server@.service")"
[ "${command[0]}" = /usr/bin/vesk-mivalys2-server ] || e2e_fail "the unit starts ${command[0]}"
for ((i = 0; i < ${#command[@]}; i++)); do
    case ${command[i]} in
        /usr/*) [ -e "$root${command[i]}" ] || e2e_fail "the unit names ${command[i]}, not in the package"
                command[i]=$root${command[i]} ;;
        *%i*) command[i]=${command[i]//%i/0} ;;
    esac
done
chmod a+rx "$E2E_TMP" "$root"
declare -A port pid
trap 'kill "${pid[@]}" 2>/dev/null; e2e_cleanup' EXIT
start_server() { # name [sandbox...]: the server started, its port once it listens
    local name=$1
    shift
    "$@" "${command[@]}" 2>"$E2E_TMP/$name.err" &
    pid[$name]=$!
    for _ in $(seq 100); do grep -q 'écoute' "$E2E_TMP/$name.err" && break; sleep 0.1; done
    port[$name]=$(grep -o 'http://127.0.0.1:[0-9]*' "$E2E_TMP/$name.err" | cut -d: -f3)
    [ -n "${port[$name]}" ] || e2e_fail "the $name server does not start: $(cat "$E2E_TMP/$name.err")"
}
start_server restricted /usr/bin/python3 "$E2E_SOURCE/tests/e2e/unit_sandbox.py" "$units/vesk-mivalys2-server@.service"
start_server free
for address in / /healthz "/signe/22/Salut/les_amis.png?board=FFFF80" "/signe/5/Bravo_!.gif" \
               "/signe/27/%F0%9F%98%80%F0%9F%91%8D/%CE%B3%CE%B5%CE%B9%CE%AC/%D8%B3%D9%84%D8%A7%D9%85.jpg" \
               "/signe/14/%E0%A4%A8%E0%A4%AE%E0%A4%B8%E0%A5%8D%E0%A4%A4%E0%A5%87/%E4%BD%A0%E5%A5%BD.bmp"; do
    for side in restricted free; do
        code=$(curl -sS -g -o "$E2E_TMP/$side.body" -w '%{http_code}' "http://127.0.0.1:${port[$side]}$address") || code=none
        [ "$code" = 200 ] || e2e_fail "the $side server answers $address with $code: $(tail -n 5 "$E2E_TMP/$side.err")"
    done
    cmp -s "$E2E_TMP/restricted.body" "$E2E_TMP/free.body" \
        || e2e_fail "under its unit's restrictions the server answers other bytes for $address"
done
for side in restricted free; do
    kill -TERM "${pid[$side]}"
    code=0
    wait "${pid[$side]}" || code=$?
    [ "$code" = 0 ] || e2e_fail "the $side server exits $code on SIGTERM: $(tail -n 5 "$E2E_TMP/$side.err")"
done
e2e_log "ok"
