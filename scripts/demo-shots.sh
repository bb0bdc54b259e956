#!/usr/bin/env bash
# Screenshots of every scene of a book at a portrait and a landscape size, drawn under Xvfb (X11 and
# Mesa, as on a desktop), and a contact sheet of them all.
#   demo-shots.sh ARBOOK CONTACT_SHEET_TOOL BOOK OUT_DIR
# Writes OUT_DIR/scenes/SCENE-WxH.png and OUT_DIR/contact-sheet.png.
set -euo pipefail
if [ "${1:-}" = --shoot ]; then  # --shoot ARBOOK BOOK OUT SCENE SIZE: one screenshot (run under Xvfb)
  arbook=$2 book=$3 out=$4 scene=$5 size=$6
  extra=(--frames 30)
  # The AR scene on the demo camera video, four seconds in: a page held in front of the camera.
  if [ "$scene" = AR ]; then extra=(--frames 240 --camera "$book/media/camera/demo-camera.mp4"); fi
  # The start-up flow moves on in its first frames: its first frame.
  if [ "$scene" = Startup ] || [ "$scene" = Loading ]; then extra=(--frames 1); fi
  log="$out/scenes/$scene-$size.log"
  if ! "$arbook" run "$book" --scene "$scene" --window "$size" "${extra[@]}" --screenshot "$out/scenes/$scene-$size.png" >"$log" 2>&1; then
    echo "demo-shots: $scene at $size failed:" >&2
    tail -5 "$log" >&2
    exit 1
  fi
  exit 0
fi
arbook=$(realpath "$1")
sheet_tool=$(realpath "$2")
book=$3
out=$4
mkdir -p "$out/scenes"
scenes=$(sed -n '/"scenes"/,/}/p' "$book/book.json" | grep -o '"[A-Za-z0-9_]*": *"scenes/' | cut -d'"' -f2)
list=()
for s in $scenes; do
  for size in 1080x1920 1280x720; do list+=("$s $size"); done
done
self=$(realpath "$0")
printf '%s\n' "${list[@]}" |
  xvfb-run -a -s "-screen 0 1920x1080x24" xargs -P 4 -L 1 bash "$self" --shoot "$arbook" "$book" "$out"
args=()
for s in $scenes; do
  for size in 1080x1920 1280x720; do args+=("$s $size=$out/scenes/$s-$size.png"); done
done
"$sheet_tool" "$out/contact-sheet.png" --cell 240 --columns 8 "${args[@]}"
