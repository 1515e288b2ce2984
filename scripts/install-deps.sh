#!/usr/bin/env bash
# Installs the Debian packages that building and running need (./run), and with --test
# also those of the tests, the benchmarks and the package's checks (./test).
# Does nothing when everything is already there, so a second run is quick.
#   install-deps.sh [--test]
set -euo pipefail

# Building every program, and running them: the compiler, Qt 6, the image libraries,
# fontconfig, the HTTP library of the sign server. Qt's own dialogs speak French with
# its translations.
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  libgif-dev libpng-dev libjpeg62-turbo-dev zlib1g-dev libfontconfig-dev
  libmicrohttpd-dev libsystemd-dev  # the server; libsystemd: its readiness and sockets under systemd
  libwebp-dev  # the WebP writer
)
test_packages=(
  libqt6test6 libgtest-dev libgmock-dev libbenchmark-dev
  libimagequant-dev  # benchmark only: bench_gif_quality compares the GIF colours with it
  # The sign server's benchmark: wrk's load, the Pillow server it is set beside, curl.
  wrk python3-pil curl
  nginx  # the tests of two sign servers behind the example configuration
  prometheus  # its promtool checks the sign server's /metrics
  # The packages' test: systemd-analyze rates the server's units, and the server is
  # started under its unit's system-call filter.
  systemd python3-seccomp
  clang libclang-rt-14-dev
  xvfb xauth xdotool xclip x11-utils imagemagick openbox
  dpkg-dev lintian appstream desktop-file-utils man-db xdg-user-dirs python3-html5lib
  # The machine's fonts that stand in for characters ours lack (other scripts, emoji):
  # the text tests draw with them. The programs themselves only recommend them.
  fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji
  dbus-daemon at-spi2-core python3-pyatspi
  weston qt6-wayland wl-clipboard
  # The sign maker page's tests: Debian's browser, driven by playwright-core from npm.
  chromium
)
case "${1:-}" in
  "") ;;
  --test)
    packages+=("${test_packages[@]}")
    # npm brings the page tests' tools (tests/page/package-lock.json). Node.js 20 or
    # later comes with the machine where it can; Debian's own is the fallback.
    if ! command -v npm >/dev/null 2>&1; then
      packages+=(nodejs npm)
    fi
    ;;
  *) echo "usage: $0 [--test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo=(sudo -n)
else
  echo "These Debian packages are missing and cannot be installed without root rights:" >&2
  echo "  ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq || { echo "apt-get update failed: no package source reachable." >&2; exit 1; }
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null \
  || { echo "apt-get could not install: ${missing[*]}" >&2; exit 1; }
