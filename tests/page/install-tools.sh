#!/usr/bin/env bash
# Installs the page tests' tools from npm (playwright-core, axe-core and the OpenAPI
# validator, as package-lock.json pins them) into the folder given, normally in the
# build folder, so that no node_modules ever lands in the sources. Does nothing when that lock file's
# tools are there already.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
into=${1:?usage: install-tools.sh FOLDER}
mkdir -p "$into"
if cmp -s "$here/package-lock.json" "$into/package-lock.json" \
   && [ -f "$into/node_modules/playwright-core/package.json" ] && [ -f "$into/node_modules/axe-core/axe.min.js" ] \
   && [ -f "$into/node_modules/@seriousme/openapi-schema-validator/package.json" ]; then
  exit 0
fi
cp "$here/package.json" "$here/package-lock.json" "$into/"
cd "$into"
npm ci --no-audit --no-fund --loglevel=error
