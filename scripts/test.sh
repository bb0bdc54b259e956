#!/usr/bin/env bash
# Builds the sanitizer test build and runs every test (unit tests and scenarios) with ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DARBOOK_SANITIZE=ON -DARBOOK_BENCH=OFF >/dev/null
cmake --build build/test -j "$jobs"
# A test that fails once fails the run: no test is retried.
ctest --test-dir build/test --output-on-failure -j "$jobs" --timeout 300
