#!/usr/bin/env bash
# Draws the demo book's help slides (shell/help/1.png to 3.png): the scenes of tools/help/slides,
# each a picture of one step (a page and a phone, the content on its screen) with its caption in
# Thai and English, drawn by the app's own renderer so that Thai is shaped as in the app.
#
#   tools/help/make-help-slides.sh ARBOOK [BOOK_DIR]      (default: books/demo)
#
# Drawn offscreen on the virtual clock: the same picture on every run on one machine.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
arbook=$1
book="${2:-$root/books/demo}"
mkdir -p "$book/shell/help"
for i in 1 2 3; do
  "$arbook" run "$root/tools/help/slides" --scene "Slide$i" --window 700x500 --frames 1 \
    --screenshot "$book/shell/help/$i.png" >/dev/null
done
echo "make-help-slides: $book/shell/help/1.png 2.png 3.png"
