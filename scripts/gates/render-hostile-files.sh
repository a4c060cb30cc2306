#!/usr/bin/env bash
# Runs a renderer over every hostile audio file: each must be rendered (exit 0, with an output
# file) or refused with a message (exit 1, on standard error). A crash, a sanitizer report or
# any other outcome fails.
#
#   render-hostile-files.sh <trillix-render> <work folder>
set -uo pipefail
tool="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/in" "$work/out"
python3 "$(dirname "$0")/hostile-audio.py" "$work/in"

failures=0
count=0
for input in "$work/in"/*; do
    name=$(basename "$input")
    output="$work/out/$name.wav"
    log="$work/out/$name.log"
    count=$((count + 1))
    "$tool" "$input" -o "$output" --tail 0 >"$log" 2>&1
    status=$?
    outcome="unexpected exit status $status"
    if grep -q -e "Sanitizer" -e "runtime error" "$log"; then
        outcome="sanitizer report"
    elif [[ $status -eq 0 && -s "$output" ]]; then
        outcome=""
    elif [[ $status -eq 1 ]] && grep -q "^trillix-render: " "$log"; then
        outcome=""
    fi
    if [[ -n "$outcome" ]]; then
        failures=$((failures + 1))
        echo "== hostile file $name: $outcome"
        cat "$log"
    else
        echo "== hostile file $name: exit $status"
    fi
done
echo "hostile: $((count - failures)) passed, $failures failed"
[[ $failures -eq 0 ]]
