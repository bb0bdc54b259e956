#!/usr/bin/env bash
# Builds the sanitizer test build and runs every test (unit tests and scenarios) with ctest. It also
# builds the Release configuration with tests and benchmarks (the README's benchmark build), so that
# a configuration that fails to build (a warning GCC gives only at -O3) fails the run too. The Release
# build compiles at low priority while the tests run: the tests never depend on the machine's speed.
# On fewer than 4 cores the Release build is left out (it would take the run past half an hour from
# an empty compiler cache on 2 cores); ARBOOK_RELEASE_CHECK=1 asks for it anyway, =0 leaves it out.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DARBOOK_SANITIZE=ON -DARBOOK_BENCH=OFF >/dev/null
cmake --build build/test -j "$jobs"

release_check=${ARBOOK_RELEASE_CHECK:-$([ "$jobs" -ge 4 ] && echo 1 || echo 0)}
release=
if [ "$release_check" = 1 ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DARBOOK_TESTS=ON -DARBOOK_BENCH=ON >/dev/null
  mkdir -p build/release
  nice -n 15 cmake --build build/release -j "$jobs" >build/release/build.log 2>&1 &
  release=$!
  # The Release build must not outlive this script, whatever ends it.
  trap 'kill "$release" 2>/dev/null || true' EXIT
else
  echo "Release build (tests and benchmarks): left out on $jobs cores (ARBOOK_RELEASE_CHECK=1 builds it)"
fi

# A test that fails once fails the run: no test is retried.
status=0
ctest --test-dir build/test --output-on-failure -j "$jobs" --timeout 300 || status=$?

if [ -n "$release" ]; then
  if wait "$release"; then
    echo "Release build (tests and benchmarks): built"
  else
    echo "Release build (tests and benchmarks) FAILED; the end of its log (build/release/build.log):" >&2
    tail -n 60 build/release/build.log >&2
    status=1
  fi
fi
trap - EXIT
exit "$status"
