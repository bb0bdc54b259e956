#!/usr/bin/env bash
# The web tests: builds the browser build (scripts/web.sh), then
#   1. the tests of the comparison itself (node --test tests/web/), and the unit tests compiled to wasm (build/web/tests/web/arbook-web-unit.js) under node;
#   2. the scenario suite in the wasm runner under node and in headless Chromium, each scenario
#      compared with the desktop build's `arbook play` (tests/web/run-scenarios.mjs): a result that
#      differs without an entry in tests/web/differences.json that lists exactly that difference
#      fails the run.
# Runs after scripts/test.sh, whose build/test holds the desktop `arbook` it compares with.
# Nothing is retried and nothing depends on timing; the figures printed are for reading only.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds() { date +%s; }
t0=$(seconds)
bash scripts/web.sh
t1=$(seconds)
echo "web-test: browser build ready in $((t1 - t0)) s"

native=build/test/app/arbook
if [ ! -x "$native" ]; then
  echo "web-test: $native is missing: run 'bash scripts/test.sh' first" >&2
  exit 1
fi

# playwright-core drives Debian's chromium; it never downloads a browser of its own.
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
if [ ! -d tests/web/node_modules/playwright-core ]; then
  npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
fi

status=0
node --test tests/web/ || status=1
# emscripten 3.1.6 loads its .wasm with fetch where node has one, which cannot read a file path.
( cd build/web/tests/web && node --no-experimental-fetch ./arbook-web-unit.js ) || status=1
t2=$(seconds)
echo "web-test: wasm unit tests under node in $((t2 - t1)) s"

node tests/web/run-scenarios.mjs --native "$native" --wasm build/web/tests/web --where both \
     --out build/web/test-results || status=1
t3=$(seconds)
echo "web-test: scenario suite (desktop, node, Chromium) in $((t3 - t2)) s; whole web test $((t3 - t0)) s"
exit $status
