#!/bin/sh
# Regenerates the demo book's tracker data from the built tools: the page images of its 14 image
# targets, the two datasets of "tracker.files" and the camera video of the pages moving in and out of
# view. Deterministic: the same tools write the same files.
#
#   tools/make-demo-tracker-data.sh [BUILD_DIR]    (default: build; needs arbook, arbook-pages,
#                                                   arbook-camera-video built there, and ffmpeg)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
case $build in /*) ;; *) build="$PWD/$build" ;; esac
book="$root/books/demo"
pages="$book/pages/targets"

for tool in app/arbook tools/pages/arbook-pages tools/camera/arbook-camera-video; do
    if [ ! -x "$build/$tool" ]; then
        echo "error: $build/$tool is not built" >&2
        exit 1
    fi
done

book1="page12 page20 page31 page44 page58 page70"
book2="page71 page72 page73 page74 page75 page76 page77 page78"

# 1. Page images, 480 x 640 (portrait, like a textbook page).
mkdir -p "$pages"
"$build/tools/pages/arbook-pages" --out "$pages" --pages "$(echo $book1 $book2 | tr ' ' ',')" --width 480 --height 640 >/dev/null

# 2. Two datasets (pages printed 21 cm wide), named as the book's "tracker.files" setting says.
mkdir -p "$book/TrackerData"
list() { for p in "$@"; do printf '%s ' "$pages/$p.png"; done; }
# Run from the book so that the datasets record the images relative to their own folder.
cd "$book"
# shellcheck disable=SC2046
"$build/app/arbook" targets build $(list $book1) --out TrackerData/Book1 --width-m 0.21
# shellcheck disable=SC2046
"$build/app/arbook" targets build $(list $book2) --out TrackerData/Book2 --width-m 0.21

# 3. The camera video: page12 alone (enters, held, tilts, leaves), a pause, page71 alone, then
# page20 and page75 together. Drawn with OpenCV, then compressed harder with ffmpeg (x264, one
# thread, no metadata: the same bytes every time) to keep the book small.
mkdir -p "$book/media/camera"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$build/tools/camera/arbook-camera-video" --out "$tmp/camera.mp4" \
    "$pages/page12.png" "$pages/page71.png" "$pages/page20.png" "$pages/page75.png"
ffmpeg -v error -y -i "$tmp/camera.mp4" -an -c:v libx264 -preset slow -crf 28 -threads 1 \
    -map_metadata -1 -fflags +bitexact -flags:v +bitexact "$book/media/camera/demo-camera.mp4"
ls -l "$book/TrackerData" "$book/media/camera"
