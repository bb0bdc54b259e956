#!/usr/bin/env bash
# The main job: builds the app, starts the development web service and runs the demo book against it
# (first start with registration, then the logo and AR scenes and the AR tour), printing the log.
# The app's data folder is kept in build/demo-data, so a second run skips registration.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DARBOOK_TESTS=OFF -DARBOOK_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target arbook
exec scripts/demo-flow.sh build/release/app/arbook books/demo build/demo-data
