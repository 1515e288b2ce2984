#!/usr/bin/env bash
# Builds the Debian packages vesk-mivalys2, vesk-mivalys2-sign, vesk-mivalys2-server
# (<name>_<version>_<arch>.deb) and vesk-mivalys2-data (<version>_all): the programs
# alone (no tests, no benchmarks) in build-package/, optimised, then `cpack -G DEB`,
# which makes one package of each install component. lintian looks at the result
# where it is installed. The packages land in build-package/package/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-package"
"$root/scripts/install-deps.sh" --test
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# Debian's own compiler and linker flags, with every hardening (stack protector,
# fortified functions, read-only relocations bound at start), as its packages get them.
flags() { (cd "$root" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"); }
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_FLAGS="$(flags CPPFLAGS) $(flags CFLAGS)" \
      -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
      -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" \
      -DVESK_BUILD_TESTS=OFF -DVESK_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$out"
rm -f "$out"/package/*.deb
(cd "$out" && cpack -G DEB)
debs=("$out"/package/*.deb)
if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error,warning "${debs[@]}"
fi
printf '%s\n' "${debs[@]}"
