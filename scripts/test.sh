#!/usr/bin/env bash
# Builds the sanitizer test build and runs every test (unit tests and scenarios) with ctest. It also
# builds the Release configuration with tests and benchmarks (the README's benchmark build), so that
# a configuration that fails to build (a warning GCC gives only at -O3) fails the run too. The Release
# build compiles at low priority while the tests run: the tests never depend on the machine's speed,
# and the run takes little longer than the tests alone.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DARBOOK_SANITIZE=ON -DARBOOK_BENCH=OFF >/dev/null
cmake --build build/test -j "$jobs"

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DARBOOK_TESTS=ON -DARBOOK_BENCH=ON >/dev/null
mkdir -p build/release
nice -n 15 cmake --build build/release -j "$jobs" >build/release/build.log 2>&1 &
release=$!
# The Release build must not outlive this script, whatever ends it.
trap 'kill "$release" 2>/dev/null || true' EXIT

# A test that fails once fails the run: no test is retried.
status=0
ctest --test-dir build/test --output-on-failure -j "$jobs" --timeout 300 || status=$?

if wait "$release"; then
  echo "Release build (tests and benchmarks): built"
else
  echo "Release build (tests and benchmarks) FAILED; the end of its log (build/release/build.log):" >&2
  tail -n 60 build/release/build.log >&2
  status=1
fi
trap - EXIT
exit "$status"
