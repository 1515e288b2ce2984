#!/usr/bin/env bash
# A batch grows linearly: the real command makes 1,000 and then 10,000 PNG signs into
# one folder (a fresh one each run), and the CPU (user + system) and wall times of each
# are set side by side. The larger batch has to cost at most 11 times the smaller one.
# usage: bench_cli_batch.sh BUILD_DIR [RUNS]   (or SIGN_COMMAND=/path/to/command)
set -eu
build=$(cd "${1:-build}" && pwd)
runs=${2:-3}
command=${SIGN_COMMAND:-$build/cli/vesk-mivalys2-sign}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/Faces" "$work/"
cd "$work"

batch() { # rows file
  awk -v rows="$1" 'BEGIN {
    print "face,line1,line2,line3,writing,board,background,output"
    for (i = 0; i < rows; i++)
      printf "%d,Pancarte %d,ligne deux,ligne trois,#0000FF,#FFFF00,,out/s%d.png\n", 20 + i % 8, i, i
  }' >"$2"
}

# The best of the runs: "wall cpu" in seconds.
measure() { # csv
  local best_wall="" best_cpu="" line wall cpu
  for _ in $(seq "$runs"); do
    rm -rf out && mkdir out
    /usr/bin/time -f "%e %U %S" -o time.txt "$command" --batch "$1" >/dev/null 2>&1 || {
      echo "the command failed on $1" >&2
      exit 1
    }
    line=$(tail -1 time.txt)
    wall=$(echo "$line" | awk '{ print $1 }')
    cpu=$(echo "$line" | awk '{ printf "%.2f", $2 + $3 }')
    best_wall=$(echo "$wall ${best_wall:-$wall}" | awk '{ print ($1 < $2) ? $1 : $2 }')
    best_cpu=$(echo "$cpu ${best_cpu:-$cpu}" | awk '{ print ($1 < $2) ? $1 : $2 }')
  done
  echo "$best_wall $best_cpu"
}

batch 1000 b1000.csv
batch 10000 b10000.csv
read -r wall1 cpu1 <<<"$(measure b1000.csv)"
read -r wall10 cpu10 <<<"$(measure b10000.csv)"
echo "1,000 rows:  $wall1 s wall, $cpu1 s CPU"
echo "10,000 rows: $wall10 s wall, $cpu10 s CPU"
awk -v w1="$wall1" -v c1="$cpu1" -v w10="$wall10" -v c10="$cpu10" 'BEGIN {
  printf "10,000 / 1,000: %.1f x wall, %.1f x CPU (at most 11 x)\n", w10 / w1, c10 / c1 }'
