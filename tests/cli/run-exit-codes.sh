#!/usr/bin/env bash
# run-exit-codes.sh ARBOOK SOURCE_DIR DOC.md: runs each "| `arbook ...` | N |" row of DOC.md, in order,
# in a scratch folder that sees the source tree's books and tests, and checks that each exits N. A
# command that takes longer than a minute (one that would wait for ever) counts as a failure.
set -uo pipefail
arbook=$1
source_dir=$2
doc=$3

# shellcheck source=../support/scratch-home.sh
source "$source_dir/tests/support/scratch-home.sh"
scratch_home "$arbook" "$source_dir"
unset DISPLAY WAYLAND_DISPLAY
cd "$scratch"

rows=0
failed=0
while IFS= read -r row; do
    command=$(sed -E 's/^\| `([^`]*)` \| ([0-9]) \|$/\1/' <<<"$row")
    expected=$(sed -E 's/^\| `([^`]*)` \| ([0-9]) \|$/\2/' <<<"$row")
    rows=$((rows + 1))
    read -r -a words <<<"$command"
    timeout 60 "${words[@]}" >"$scratch/out" 2>"$scratch/err" </dev/null
    code=$?
    if [ "$code" != "$expected" ]; then
        failed=$((failed + 1))
        echo "FAIL: $command exited $code, the table says $expected"
        sed 's/^/  stderr: /' "$scratch/err" | head -5
    else
        echo "ok:   $command -> $code"
    fi
done < <(grep -E '^\| `arbook[^`]*` \| [0-9] \|$' "$doc")

if [ "$rows" -lt 20 ]; then
    echo "only $rows rows found in $doc"
    exit 1
fi
[ "$failed" -eq 0 ]
