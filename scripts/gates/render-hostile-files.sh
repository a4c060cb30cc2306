#!/usr/bin/env bash
# Runs a renderer over every hostile audio file: each must be rendered (exit 0, with an output
# file) or refused with a message (exit 1, on standard error), within a minute and without
# writing more than 16 MiB (none of the files holds more than a few kilobytes of audio, so a
# larger output means the renderer believed a size the file cannot hold; the limit turns that
# into a failed write). A crash, a sanitizer report, a time-out or any other outcome fails.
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
    (ulimit -f $((16 * 1024)) && timeout 60 "$tool" "$input" -o "$output" --tail 0) >"$log" 2>&1
    status=$?
    outcome="unexpected exit status $status"
    if grep -q -e "Sanitizer" -e "runtime error" "$log"; then
        outcome="sanitizer report"
    elif [[ $status -eq 124 ]]; then
        outcome="still rendering after 60 s"
    elif [[ $status -eq 153 ]] || grep -q "could not be written" "$log"; then
        outcome="tried to write more than 16 MiB"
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
    rm -f "$output"
done
echo "hostile: $((count - failures)) passed, $failures failed"
[[ $failures -eq 0 ]]
