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

# 3. The camera video, 1280x720 at 30 frames a second: page12 near, tilted, backed away to a fifth of
# the picture's height and gone; a pause; page71 coming in far away and brought nearer; then page20
# and page75 together. Drawn with OpenCV and handed to ffmpeg losslessly (raw frames on a pipe), then
# x264 with one thread and no metadata: the same bytes every time.
mkdir -p "$book/media/camera"
"$build/tools/camera/arbook-camera-video" --out - \
    "$pages/page12.png" "$pages/page71.png" "$pages/page20.png" "$pages/page75.png" |
    ffmpeg -v error -y -f rawvideo -pix_fmt bgr24 -s 1280x720 -r 30 -i - -an -c:v libx264 -preset slow -crf 22 \
        -pix_fmt yuv420p -threads 1 -map_metadata -1 -fflags +bitexact -flags:v +bitexact "$book/media/camera/demo-camera.mp4"
ls -l "$book/TrackerData" "$book/media/camera"
