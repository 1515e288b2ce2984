#!/bin/sh
# The real program where no window can be shown at all: no display to connect to, a
# display that does not exist, a platform plugin that does not exist. It must end with
# exit code 1 (a failure, not an ordinary end), quickly, with Qt's own reason on
# standard error.
# usage: no_display_test.sh PROGRAM
program=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT
for case in no-display ":9999" no-plugin; do
  case $case in
    no-display) env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 20 "$program" 2>"$err"
                code=$?; reason="could not connect to display" ;;
    no-plugin)  env QT_QPA_PLATFORM=nonesuch timeout 20 "$program" 2>"$err"
                code=$?; reason="no Qt platform plugin could be initialized" ;;
    *)          env -u WAYLAND_DISPLAY DISPLAY="$case" QT_QPA_PLATFORM=xcb timeout 20 "$program" 2>"$err"
                code=$?; reason="could not connect to display" ;;
  esac
  if [ "$code" -ne 1 ]; then
    echo "$case: exit code $code, expected 1"; cat "$err"; exit 1
  fi
  if ! grep -q "$reason" "$err"; then
    echo "$case: Qt's reason is missing from standard error:"; cat "$err"; exit 1
  fi
done
echo "exit code 1 with Qt's reason, for no display, a display that does not exist and no platform plugin"
