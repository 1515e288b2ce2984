#!/bin/sh
# --help and --version answer in French on standard output and end with exit code 0,
# before anything starts: no display is needed. Whatever else is on the command line
# does not change the answer; a full output is a failure.
# usage: command_line_test.sh PROGRAM VERSION
program=$1
version=$2
out=$(mktemp)
trap 'rm -f "$out"' EXIT
fail() { echo "$*"; cat "$out"; exit 1; }
run() { env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 20 "$program" "$@" >"$out" 2>&1; }

for args in "--help" "-reverse --help" "--help --version"; do
  # shellcheck disable=SC2086
  run $args; code=$?
  [ "$code" -eq 0 ] || fail "$args: exit code $code, expected 0"
  grep -q '^Utilisation : vesk-mivalys2 \[--help | --version\]$' "$out" || fail "$args: no usage line"
  grep -q -- '--version  affiche la version et quitte' "$out" || fail "$args: --version is not described"
done
for args in "--version" "-geometry 10x10 --version"; do
  # shellcheck disable=SC2086
  run $args; code=$?
  [ "$code" -eq 0 ] || fail "$args: exit code $code, expected 0"
  [ "$(cat "$out")" = "Vesk-Mivalys2 $version" ] || fail "$args: not the version line"
done
env -u DISPLAY "$program" --help >/dev/full 2>/dev/null && fail "--help into a full output ended with 0"
echo "--help and --version answer without a display and end with 0"
