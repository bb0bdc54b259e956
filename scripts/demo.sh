#!/usr/bin/env bash
# The main job: builds the app and runs the demo book.
#
# With a display: opens the app's window on the demo camera video, in the AR scene (pass other
# `arbook run` options to change that, e.g. `--camera 0` for the first webcam).
# Without one: starts the development web service and plays the demo flow headless against it (first
# start with registration, a later start, the AR tour), writing screenshots of the tour's key moments
# to build/demo-shots; then runs the AR scene on the demo camera video, headless, so the tracker finds,
# follows and loses the printed pages in it. The app's data folder is kept in build/demo-data, so a
# second run skips registration. Last, it draws every scene of the book at 1080x1920 and 1280x720
# under Xvfb and lays them out on build/demo-shots/contact-sheet.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DARBOOK_TESTS=OFF -DARBOOK_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target arbook arbook-contact-sheet
arbook=build/release/app/arbook
video=books/demo/media/camera/demo-camera.mp4

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  if [ $# -eq 0 ]; then
    set -- --scene AR --camera "$video"
  fi
  exec "$arbook" run books/demo "$@"
fi

shots=build/demo-shots
rm -rf "$shots"
scripts/demo-flow.sh "$arbook" books/demo build/demo-data "$shots"
echo "demo: screenshots of the tour in $shots:"
ls "$shots"
echo "demo: the AR scene on the demo camera video ($video), headless"
# The whole video (24 s at 60 frames a second): found, followed near and far, lost and locked, others found.
"$arbook" run books/demo --scene AR --camera "$video" --frames 1440 | grep -E "Trackable|camera|dataset|tracker" || true
# Four seconds in, a page is held in front of the camera: the camera picture with its content drawn on it.
"$arbook" run books/demo --scene AR --camera "$video" --frames 240 --screenshot "$shots/4-camera-page.png" >/dev/null
echo "demo: $shots/4-camera-page.png"
echo "demo: every scene at 1080x1920 and 1280x720, drawn under Xvfb"
scripts/demo-shots.sh "$arbook" build/release/tools/shots/arbook-contact-sheet books/demo "$shots"
