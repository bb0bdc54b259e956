#!/usr/bin/env bash
# The browser app's figures in headless Chromium (bench/web/web-bench.mjs): download size, start to
# first frame, the tracker's frame times; writes bench-results/web.json. Needs the browser build
# (scripts/web.sh), the desktop arbook (for serve-web), Debian's chromium and ffmpeg.
#
#   bash bench/web/run.sh [ARBOOK [SITE]]      defaults: build/release/app/arbook or build/test/app/arbook, build/web/site
set -euo pipefail
cd "$(dirname "$0")/../.."
arbook=${1:-}
if [ -z "$arbook" ]; then
  arbook=build/release/app/arbook
  [ -x "$arbook" ] || arbook=build/test/app/arbook
fi
site=${2:-build/web/site}
[ -x "$arbook" ] || { echo "web bench: $arbook is missing: build the desktop app first" >&2; exit 1; }
[ -f "$site/arbook.wasm" ] || { echo "web bench: no browser build in $site: run scripts/web.sh" >&2; exit 1; }
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
[ -d tests/web/node_modules/playwright-core ] || npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
exec node bench/web/web-bench.mjs --arbook "$arbook" --site "$site" --out bench-results
