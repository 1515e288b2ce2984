#!/usr/bin/env bash
# Configures and builds the project into build/ (Release with debug info), with the
# tests and benchmarks unless VESK_BUILD_TESTS=OFF or VESK_BUILD_BENCH=OFF (./run's
# first build). Where ccache is installed, compilations go through it, so that
# several checkouts share their work.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
      -DVESK_BUILD_TESTS="${VESK_BUILD_TESTS:-ON}" -DVESK_BUILD_BENCH="${VESK_BUILD_BENCH:-ON}" >/dev/null
cmake --build "$root/build" "$@"
