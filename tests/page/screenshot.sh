#!/usr/bin/env bash
# Writes the README's pictures of the page (docs/page-phone-*.png, docs/page-desktop-*.png)
# from a build's server.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
"$root/tests/page/install-tools.sh" "$build/tests/page/tools"
VESK_SERVER=${VESK_SERVER:-$build/server/vesk-mivalys2-server} VESK_SIGN=$build/cli/vesk-mivalys2-sign \
VESK_FACES=$root/Faces VESK_PAGE_MODULES=$build/tests/page/tools \
  node "$root/tests/page/screenshot.mjs" "$root/docs"
