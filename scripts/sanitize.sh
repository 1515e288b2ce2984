#!/usr/bin/env bash
# Builds the model's, the renderer's and the sign server's tests with AddressSanitizer
# and UndefinedBehaviorSanitizer in build-asan/ and runs them; the server's tests start
# the sanitized server and sign command. Any report fails.
#   scripts/sanitize.sh            ASan and UBSan (part of ./test)
#   scripts/sanitize.sh --thread   ThreadSanitizer in build-tsan/: the renderer's threads
#                                  and the server under a short load (ctest label tsan)
# The system's libraries (Qt, fontconfig, FreeType, HarfBuzz, libmicrohttpd) are not
# instrumented: tests/sanitizers/tsan.supp holds what ThreadSanitizer cannot see in
# them, each one explained. AddressSanitizer and its leak check need no suppression.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
export QT_QPA_PLATFORM=offscreen

if [ "${1:-}" = "--thread" ]; then
  shift
  flags="-fsanitize=thread -fno-omit-frame-pointer"
  cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVESK_BUILD_BENCH=OFF -DVESK_TSAN_TESTS=ON \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" "${launcher[@]}" >/dev/null
  cmake --build "$root/build-tsan" --target render_tests vesk-mivalys2-server
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/sanitizers/tsan.supp"
  cd "$root/build-tsan"
  ctest -L '^tsan$' --output-on-failure "$@"
  exit
fi

flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVESK_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" "${launcher[@]}" >/dev/null
cmake --build "$root/build-asan" --target sign_tests render_tests server_unit_tests server_allocation_tests \
  server_tests vesk-mivalys2-server vesk-mivalys2-sign
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
cd "$root/build-asan/tests/sign"
./sign_tests --gtest_brief=1 "$@" || status=1
for program in render/render_tests server/server_unit_tests server/server_allocation_tests server/server_tests; do
  (cd "$root/build-asan/tests/$(dirname "$program")" && "./$(basename "$program")" --gtest_brief=1 "$@") || status=1
done
exit "$status"
