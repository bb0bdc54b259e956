#!/usr/bin/env bash
# Builds the browser build (wasm) offline into build/web: the wasm libraries from Debian's source
# packages into a cache outside the clone (scripts/web-deps.sh, rebuilt only when a version
# changes), then the product, the browser app and the web tests' programs (docs/web-build.md).
#
#   bash scripts/web.sh            install what is missing (as root), build the libraries and build/web
#   ARBOOK_WEB_JOBS=N              compile jobs (default: the number of CPUs, at most 5)
#   ARBOOK_WEB_BUILD_TYPE=T        CMake build type of build/web (default Release)
set -euo pipefail
cd "$(dirname "$0")/.."
cpus=$(nproc 2>/dev/null || echo 2)
jobs=${ARBOOK_WEB_JOBS:-$((cpus < 5 ? cpus : 5))}
export ARBOOK_WEB_JOBS=$jobs

# Debian's packages (emscripten, chromium ...); installing needs root, checking does not.
if [ "$(id -u)" -eq 0 ]; then
  bash scripts/install-web-deps.sh
elif ! bash scripts/install-web-deps.sh >/dev/null 2>&1; then
  echo "web: packages are missing; run 'bash scripts/install-web-deps.sh' as root" >&2
  exit 1
fi

prefix=$(bash scripts/web-deps.sh | tail -n1)
[ -d "$prefix/lib" ] || { echo "web: scripts/web-deps.sh gave no prefix ($prefix)" >&2; exit 1; }

# The toolchain file wraps emscripten's own (what emcmake would pass) and searches the prefix only.
cmake -S . -B build/web -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/web/toolchain.cmake" \
      -DARBOOK_WEB_PREFIX="$prefix" -DCMAKE_BUILD_TYPE="${ARBOOK_WEB_BUILD_TYPE:-Release}" >/dev/null
cmake --build build/web -j "$jobs"
echo "web: built build/web (scenario runner: build/web/tests/web/arbook-play.js)"
