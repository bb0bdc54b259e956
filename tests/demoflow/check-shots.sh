#!/usr/bin/env bash
# The demo flow with screenshots: every key moment of the tour is drawn, and the moments differ (the
# content on the page, the same content locked to the screen, a lesson panel).
#   check-shots.sh ARBOOK BOOK
set -euo pipefail
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
bash "$(dirname "$0")/../../scripts/demo-flow.sh" "$1" "$2" "" "$shots" >/dev/null
for name in 1-content-on-page 2-locked-to-screen 3-lesson-panel; do
  if [ ! -s "$shots/$name.png" ]; then
    echo "check-shots: $name.png was not written" >&2
    exit 1
  fi
done
if cmp -s "$shots/1-content-on-page.png" "$shots/2-locked-to-screen.png"; then
  echo "check-shots: the content on the page and locked to the screen look the same" >&2
  exit 1
fi
if cmp -s "$shots/2-locked-to-screen.png" "$shots/3-lesson-panel.png"; then
  echo "check-shots: the lesson panel looks like the AR screen" >&2
  exit 1
fi
echo "check-shots: 3 screenshots, all different"
