#!/usr/bin/env bash
# run-guide.sh ARBOOK SOURCE_DIR GUIDE.md: runs every ```sh block of GUIDE.md in order, as a reader
# would from the top of the source tree, in a scratch folder (the source tree is not written to).
# Any command that fails fails the test.
set -euo pipefail
arbook=$1
source_dir=$2
guide=$3

# shellcheck source=../support/scratch-home.sh
source "$source_dir/tests/support/scratch-home.sh"
scratch_home "$arbook" "$source_dir"
unset DISPLAY WAYLAND_DISPLAY

# The blocks, one script: lines between "```sh" and the next "```".
awk '/^```sh$/ { inside = 1; next } /^```/ { inside = 0; next } inside { print }' "$guide" > "$scratch/guide.sh"
if ! [ -s "$scratch/guide.sh" ]; then
    echo "no sh blocks in $guide" >&2
    exit 1
fi
cd "$scratch"
bash -euo pipefail -x guide.sh
