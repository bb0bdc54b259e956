#!/usr/bin/env bash
# Runs the demo book against the development web service: a first start (registration, then the logo
# and AR scenes), a later start that skips registration, and the AR tour.
#   demo-flow.sh ARBOOK BOOK [DATA [SHOTS]]   (DATA: the kept data folder, a fresh temporary one by
#   default; SHOTS: a folder for screenshots of the tour's key moments, drawn offscreen)
set -euo pipefail
arbook=$1
book=$2
work=$(mktemp -d)
data=${3:-$work/data}
"$arbook" service --port 0 --db "$work/service.sqlite" > "$work/service.log" 2>&1 &
service=$!
trap 'kill $service 2>/dev/null; wait $service 2>/dev/null || true; rm -rf "$work"' EXIT
url=""
for _ in $(seq 100); do
  url=$(grep -o 'http://127\.0\.0\.1:[0-9]*' "$work/service.log" | head -n 1 || true)
  [ -n "$url" ] && break
  sleep 0.05
done
if [ -z "$url" ]; then
  echo "demo-flow: the development service did not start:" >&2
  cat "$work/service.log" >&2
  exit 1
fi
echo "demo-flow: development web service at $url"
settings=(--data "$data" --setting "services.host=$url" --setting "viewcounter.host=$url")
if [ ! -e "$data/preferences.sqlite3" ]; then
  "$arbook" play "$book/tours/service/first-start.scenario" "${settings[@]}"
fi
"$arbook" play "$book/tours/service/next-start.scenario" "${settings[@]}"
if [ -n "${4:-}" ]; then
  settings+=(--setting "screenshots.dir=$4")
fi
"$arbook" play "$book/tours/ar-tour.scenario" "${settings[@]}"
