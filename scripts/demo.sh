#!/usr/bin/env bash
# The main job: builds the release build and runs the demo book's tour, printing its log.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DARBOOK_TESTS=OFF -DARBOOK_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target arbook
exec build/release/app/arbook play books/demo/tour.scenario
