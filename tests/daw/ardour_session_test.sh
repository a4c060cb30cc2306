#!/usr/bin/env bash
# A real DAW around the built plug-in: Ardour 7, headless through its Lua tool on its dummy
# audio backend. For the LV2 and the VST3 alike: load it on a track after Ardour's own sine
# generator, export the same three seconds several times, set parameters, save, reopen and read
# them back. Every export must sound like the others and like the renderer's output of the same
# sine. Skips (exit 77) when Ardour is not installed.
set -euo pipefail

lv2_bundle=$1
vst3_bundle=$2
lv2_uri=$3
renderer=$4
work=$5
here="$(cd "$(dirname "$0")" && pwd)"

if ! command -v ardour7-lua >/dev/null || ! command -v sox >/dev/null; then
    echo "SKIPPED: Ardour 7 (ardour7-lua) or sox is not installed; scripts/setup.sh installs both"
    exit 77
fi

rm -rf "$work"
mkdir -p "$work/home/.vst3" "$work/lv2"
export HOME="$work/home" LV2_PATH="$work/lv2"
cp -a "$lv2_bundle" "$work/lv2/"
vst3_copy="$HOME/.vst3/$(basename "$vst3_bundle")"
cp -a "$vst3_bundle" "$vst3_copy"
# Ardour trusts its VST3 cache only when it is newer than the module by whole seconds; a copy
# scanned within the second it was made would be ignored without a word.
find "$vst3_copy" -exec touch -d '1 minute ago' {} +
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f "$vst3_copy" >"$work/vst3-scan.log" 2>&1 || true

failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# RMS in dBFS of the left channel from 1.0 s to 2.5 s: the plug-in has settled, the export has not ended.
level() {
    sox "$1" -n remix 1 trim 1.0 1.5 stats 2>&1 | awk '/RMS lev dB/ { print $4 }'
}

within() { # within A B TOLERANCE
    awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= t) }'
}

# The renderer's output of the same sine Ardour generates: 440 Hz at -6 dBFS, 48 kHz, stereo.
sox -n -r 48000 -e floating-point -b 32 -c 2 "$work/sine.wav" synth 3 sine 440 vol 0.501187 
"$renderer" "$work/sine.wav" -o "$work/rendered.wav" --quiet
reference=$(level "$work/rendered.wav")
echo "renderer: $reference dBFS"

run_session() { # run_session KIND ID
    local kind=$1 id=$2 dir="$work/session-$1"
    for phase in create reopen; do
        TRILLIX_PHASE=$phase TRILLIX_SESSION_DIR="$dir" TRILLIX_PLUGIN_TYPE="$kind" TRILLIX_PLUGIN_ID="$id" \
            TRILLIX_EXPORTS=4 timeout 600 ardour7-lua "$here/ardour_session.lua" >>"$work/$kind.log" 2>&1 || true
    done
    # Ardour's headless tool sometimes aborts by itself while exiting; the files are judged.
    local results
    results=$(grep '^RESULT ' "$work/$kind.log" || true)
    echo "$results" | sed "s/^RESULT /$kind: /"

    grep -q '^RESULT loaded yes' <<<"$results" || { fail "$kind: Ardour did not load the plug-in"; return; }
    grep -q '^RESULT parameters 1[01]$' <<<"$results" || fail "$kind: Ardour does not offer the ten parameters"

    local first=""
    for export in "$dir"/exports/export*.wav; do
        [[ -f "$export" ]] || { fail "$kind: no export written"; break; }
        local db
        db=$(level "$export")
        echo "$kind: $(basename "$export") $db dBFS"
        first=${first:-$db}
        within "$db" "$first" 0.05 || fail "$kind: $(basename "$export") at $db dBFS, the first export at $first"
        within "$db" "$reference" 0.2 || fail "$kind: $(basename "$export") at $db dBFS, the renderer at $reference"
    done
    [[ $(ls "$dir"/exports/export*.wav 2>/dev/null | wc -l) -eq 4 ]] || fail "$kind: not every export was written"

    grep -q '^RESULT reopened yes' <<<"$results" || fail "$kind: the reopened session lost the plug-in"
    for parameter in chip crunch type output; do
        local wanted value
        wanted=$(awk -v k="wanted:$parameter" '$2 == k { print $3 }' <<<"$results")
        value=$(awk -v k="value:$parameter" '$2 == k { print $3 }' <<<"$results")
        [[ -n "$value" && "$value" != missing && -n "$wanted" ]] && within "$value" "$wanted" 0.001 ||
            fail "$kind: $parameter reads ${value:-nothing} after reopening, ${wanted:-?} was saved"
    done
}

run_session LV2 "$lv2_uri"
run_session VST3 "Trillix 8-Bit Effect"

if [[ $failures -gt 0 ]]; then
    echo "$failures checks failed"
    exit 1
fi
echo "Ardour: both formats load, export alike and keep their parameters"
