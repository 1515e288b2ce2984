#!/usr/bin/env bash
# The real command measured from outside: CPU time (user + system) of one sign, and of
# batches of 100 and 500 PNG signs, so that the start-up and the cost of a sign can be
# told apart; beside it, in the same run, ImageMagick making the same kind of sign in
# one command (the board, the background, the face with its transparent colour, three
# lines of writing), what a user would otherwise script. usage: bench_cli_process.sh BUILD_DIR
set -eu
build=$(cd "${1:-build}" && pwd)
command="$build/cli/vesk-mivalys2-sign"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/Faces" "$work/"
cd "$work"

batch() { # rows file
  echo "face,line1,line2,line3,writing,board,background,output" >"$2"
  i=0
  while [ "$i" -lt "$1" ]; do
    echo "$((20 + i % 8)),Pancarte $i,ligne deux,ligne trois,#0000FF,#FFFF00,,s$i.png" >>"$2"
    i=$((i + 1))
  done
}
batch 100 b100.csv
batch 500 b500.csv

cpu() { # seconds of CPU (user + system), the best of five runs
  local best="" t s
  for _ in 1 2 3 4 5; do
    t=$( { TIMEFORMAT='%U %S'; time "$@" >/dev/null 2>&1; } 2>&1 )
    s=$(echo "$t" | awk '{ printf "%.3f", $1 + $2 }')
    best=$(echo "$s ${best:-$s}" | awk '{ print ($1 < $2) ? $1 : $2 }')
  done
  echo "$best"
}
one=$(cpu "$command" --face 22 --line Salut --line "les amis" --line "à bientôt" -o one.png)
magick=""
if command -v convert >/dev/null 2>&1; then
  magick=$(cpu convert -size 132x122 xc:'#F0F0F0' -fill white -draw 'rectangle 0,2 131,53' \
    \( Faces/22.bmp -alpha set -fill none -draw 'color 0,121 replace' \) -gravity center -composite \
    -gravity north -font DejaVu-Sans-Bold -pointsize 8 -fill black \
    -annotate +0+3 Salut -annotate +0+22 'les amis' -annotate +0+41 'à bientôt' magick.png)
fi
b100=$(cpu "$command" --batch b100.csv)
b500=$(cpu "$command" --batch b500.csv)
echo "one sign:        $one s CPU (the start-up, nearly all of it)"
if [ -n "$magick" ]; then
  echo "$one $magick" | awk '{ printf "ImageMagick, the same sign in one command: %s s CPU; ours: %.2f x its CPU\n", $2, $1 / $2 }'
fi
echo "100 signs (PNG): $b100 s CPU"
echo "500 signs (PNG): $b500 s CPU"
echo "$one $b100 $b500" | awk '{ per = ($3 - $2) / 400; printf "beyond start-up: %.2f ms CPU a sign, %.0f signs/s; 100 signs: %.3f s CPU beyond start-up\n", per * 1000, 1 / per, $2 - $1 }'
