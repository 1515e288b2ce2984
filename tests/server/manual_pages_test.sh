#!/usr/bin/env bash
# The server's manual pages, French and English: man reads them without a warning, and
# they name every option that --help names.
# Usage: manual_pages_test.sh <source folder> <server program>
set -euo pipefail
source=$1
program=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$program" --help >"$tmp/help.txt"
options=$(grep -oE -- '--[a-z][a-z-]+' "$tmp/help.txt" | sort -u)
[ -n "$options" ] || { echo "--help names no option" >&2; exit 1; }
for page in "$source/packaging/man/vesk-mivalys2-server.1" "$source/packaging/man/en/vesk-mivalys2-server.1"; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$tmp/page.txt" 2>"$tmp/page.err" \
    || { echo "man cannot read $page" >&2; exit 1; }
  [ ! -s "$tmp/page.err" ] || { echo "man warns about $page: $(cat "$tmp/page.err")" >&2; exit 1; }
  grep -Eq '^(NOM|NAME)$' "$tmp/page.txt" || { echo "$page has no name section" >&2; exit 1; }
  for option in $options; do
    grep -q -- "$option" "$tmp/page.txt" || { echo "$page does not name $option" >&2; exit 1; }
  done
done
echo "manual pages: $(echo "$options" | wc -l) options in both"
