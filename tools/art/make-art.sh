#!/usr/bin/env bash
# Draws the demo book's screen art into books/demo/shell/art: the backgrounds (arbook-art) and the
# start-up splash, a scene of tools/art/splash drawn by the app itself over the splash background,
# so that its Thai title is shaped as in the app.
#
#   tools/art/make-art.sh ARBOOK ARBOOK_ART [BOOK_DIR]      (default: books/demo)
#
# The splash is drawn offscreen on the virtual clock: the same picture on every run on one machine.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
arbook=$1
art=$2
book="${3:-$root/books/demo}"
out="$book/shell/art"
"$art" --out "$out" >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$root/tools/art/splash/." "$scratch/"
cp "$out/bg-splash.png" "$scratch/"
"$arbook" run "$scratch" --scene Splash --window 1080x1920 --frames 1 --screenshot "$out/splash.png" >/dev/null
echo "make-art: $out/bg-*.png and splash.png"
