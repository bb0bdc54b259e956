#!/usr/bin/env bash
# check-backgrounds.sh ARBOOK_ART ART_DIR: draws the backgrounds afresh and compares them with the
# book's copies; fails naming every picture that differs or is missing.
set -euo pipefail
art=$1
book_art=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$art" --out "$scratch" >/dev/null
status=0
count=0
for drawn in "$scratch"/*.png; do
  name=$(basename "$drawn")
  count=$((count + 1))
  if [ ! -f "$book_art/$name" ]; then
    echo "check-backgrounds: $name is drawn but not in $book_art" >&2
    status=1
  elif ! cmp -s "$drawn" "$book_art/$name"; then
    echo "check-backgrounds: $book_art/$name differs from what arbook-art draws (run tools/art/make-art.sh)" >&2
    status=1
  fi
done
if [ "$count" -lt 4 ]; then
  echo "check-backgrounds: arbook-art drew $count picture(s), expected the four themes" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "check-backgrounds: $count background(s) as drawn"
exit "$status"
