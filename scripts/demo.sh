#!/usr/bin/env bash
# Builds the release build and runs the demo book headless, printing its log.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)" --target arbook
exec build/release/app/arbook run books/demo "$@"
