#!/bin/sh
# The real program where Qt cannot start at all (no display to connect to): it must end
# with exit code 0, quickly, and with Qt's own reason on standard error.
# usage: no_display_test.sh PROGRAM
program=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT
for display in unset ":9999"; do
  if [ "$display" = unset ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 20 "$program" 2>"$err"
  else
    env -u WAYLAND_DISPLAY DISPLAY="$display" QT_QPA_PLATFORM=xcb timeout 20 "$program" 2>"$err"
  fi
  code=$?
  if [ "$code" -ne 0 ]; then
    echo "display $display: exit code $code, expected 0"; cat "$err"; exit 1
  fi
  if ! grep -q "could not connect to display" "$err"; then
    echo "display $display: Qt's message is missing from standard error:"; cat "$err"; exit 1
  fi
done
echo "exit code 0 with Qt's message, for no display and for a display that does not exist"
