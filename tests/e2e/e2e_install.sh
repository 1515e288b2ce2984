#!/usr/bin/env bash
# The install tree: cmake --install puts the programs, the menu starter and entry, the
# metadata, the icon at every size, the sample faces, the help page, the manual pages
# and the licences in their places. The menu entry's command, reached through a link
# and started with a fresh home folder that has no pictures folder, prepares
# ~/Vesk-Mivalys2, opens the window on the installed faces, saves there, and its help
# button opens the page copied there.
source "$(dirname "$0")/e2e-common.sh"
source "$(dirname "$0")/e2e-installed.sh"
: "${E2E_BUILD:?E2E_BUILD must name the build folder}"
e2e_begin install
prefix="$E2E_TMP/prefix"
cmake --install "$E2E_BUILD" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1 \
    || e2e_fail "cmake --install failed: $(cat "$E2E_TMP/install.log")"
installed_files "$prefix"

home="$E2E_TMP/user"
mkdir -p "$home"
installed_road "$prefix" "$home" "$home/Vesk-Mivalys2"
cmp -s "$prefix/share/vesk-mivalys2/help/VeskMivalys.html" "$home/Vesk-Mivalys2/VeskMivalys.html" \
    || e2e_fail "the help page in the working folder is not the installed one"
e2e_log "ok"
