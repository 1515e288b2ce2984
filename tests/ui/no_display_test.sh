#!/bin/sh
# The real program where no window can be shown at all: no display to connect to, a
# display that does not exist, a platform plugin that does not exist. It must end with
# exit code 1 (a failure, not an ordinary end), quickly, and say why in its own French,
# without Qt's English reasons or its advice to reinstall.
# usage: no_display_test.sh PROGRAM
program=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT
for case in no-display ":9999" no-plugin; do
  case $case in
    no-display) env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 20 "$program" 2>"$err"
                code=$?; reason="aucun affichage n'est indiqué (DISPLAY et WAYLAND_DISPLAY sont vides) ; lancez-le depuis une session graphique" ;;
    no-plugin)  env QT_QPA_PLATFORM=nonesuch timeout 20 "$program" 2>"$err"
                code=$?; reason="le module d'affichage « nonesuch » de Qt est introuvable" ;;
    *)          env -u WAYLAND_DISPLAY DISPLAY="$case" QT_QPA_PLATFORM=xcb timeout 20 "$program" 2>"$err"
                code=$?; reason="l'affichage « :9999 » ne répond pas" ;;
  esac
  if [ "$code" -ne 1 ]; then
    echo "$case: exit code $code, expected 1"; cat "$err"; exit 1
  fi
  if [ "$(cat "$err")" != "Vesk-Mivalys2 ne peut pas ouvrir de fenêtre : $reason." ]; then
    echo "$case: standard error is not the program's own reason alone:"; cat "$err"; exit 1
  fi
done
echo "exit code 1 with the program's French reason alone, for no display, a display that does not exist and no platform plugin"
