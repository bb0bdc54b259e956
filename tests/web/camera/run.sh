#!/usr/bin/env bash
# The browser app on the fake camera, in headless Chromium (tests/web/camera/camera-test.mjs): the
# demo book's AR scene finds the camera's page and draws its content on it, and a lesson is worked by
# taps. Needs the browser build (scripts/web.sh: build/web/site), the desktop arbook (its serve-web
# serves the page) and Debian's chromium and ffmpeg.
#
#   bash tests/web/camera/run.sh [ARBOOK [SITE]]     defaults: build/test/app/arbook build/web/site
set -euo pipefail
cd "$(dirname "$0")/../../.."
arbook=${1:-build/test/app/arbook}
site=${2:-build/web/site}
[ -x "$arbook" ] || { echo "camera test: $arbook is missing: build the desktop app first" >&2; exit 1; }
[ -f "$site/arbook.wasm" ] || { echo "camera test: no browser build in $site: run scripts/web.sh" >&2; exit 1; }
for tool in chromium ffmpeg node; do
  command -v "$tool" >/dev/null || { echo "camera test: $tool is not installed" >&2; exit 1; }
done
# playwright-core drives Debian's chromium; it never downloads a browser of its own.
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
[ -d tests/web/node_modules/playwright-core ] || npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
exec node tests/web/camera/camera-test.mjs --arbook "$arbook" --site "$site" --out build/web/camera-test
