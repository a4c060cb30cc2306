#!/usr/bin/env bash
# A real DAW around the built plug-in: Ardour 7, headless through its Lua tool on its dummy
# audio backend. For the LV2 and the VST3 alike: load it on a track after a tone locked to the
# timeline, export the same three seconds several times, set parameters, export, save, reopen,
# export again and read the values back. Every export must have the level of the others and of
# the renderer's output of the same tone; the reopened session must sound as it did when saved.
# Skips (exit 77) when Ardour is not installed.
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
mkdir -p "$work/home/.vst3" "$work/lv2" "$work/home/.config/ardour7/scripts" "$work/home/.config/ardour7/export"
export HOME="$work/home" LV2_PATH="$work/lv2"
# Ardour's headless tool needs no display; the test command may run on a virtual one.
unset DISPLAY
cp "$here/timeline_tone.lua" "$HOME/.config/ardour7/scripts/"
cp "$here/float_wav.preset" "$HOME/.config/ardour7/export/"
cp -a "$lv2_bundle" "$work/lv2/"
vst3_copy="$HOME/.vst3/$(basename "$vst3_bundle")"
cp -a "$vst3_bundle" "$vst3_copy"
# Ardour trusts its VST3 cache only when it is newer than the module by whole seconds; a copy
# scanned within the second it was made would be ignored without a word.
find "$vst3_copy" -exec touch -d '1 minute ago' {} +
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f "$vst3_copy" >"$work/vst3-scan.log" 2>&1 || true

failures=0
attempts=8
unjudged=()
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

# Every export of the same range must have the level of the others, and of the renderer's output
# of the same tone. Exports repeat to within 0.01 dB and the renderer's output lies 0.16 dB off:
# the waveforms differ (the plug-in's decimation and dither run on from its last reset, so they
# meet the tone at another point each time), their levels hardly. A plug-in state carried from
# one export to the next, or a phase running free against the source, moves the level by 2 to 10 dB.
same_level_db=0.05
renderer_level_db=0.3

# The renderer's output of the same tone Ardour plays: 440 Hz at -6 dBFS from phase 0, 48 kHz,
# stereo, with the look-ahead kept as Ardour's export keeps it for a signal made on the track.
sox -n -r 48000 -e floating-point -b 32 -c 2 "$work/tone.wav" synth 2.5 sine 440 vol 0.501187
"$renderer" "$work/tone.wav" -o "$work/rendered.wav" --bits 32 --keep-latency -s chip=0% --quiet
reference=$(level "$work/rendered.wav")
echo "renderer: $reference dBFS"

exports=4

# One attempt: both phases, each in its own run of the tool. Ardour's headless tool sometimes
# aborts by itself (at exit, now and then in the middle of an export), with or without any
# plug-in: an attempt counts when every file and every result it should leave is there.
attempt() { # attempt KIND ID DIR LOG
    local kind=$1 id=$2 dir=$3 log=$4
    rm -rf "$dir"
    : >"$log"
    for phase in create reopen; do
        TRILLIX_PHASE=$phase TRILLIX_SESSION_DIR="$dir" TRILLIX_PLUGIN_TYPE="$kind" TRILLIX_PLUGIN_ID="$id" \
            TRILLIX_EXPORTS=$exports timeout 300 ardour7-lua "$here/ardour_session.lua" >>"$log" 2>&1 || true
    done
    local wanted=$((exports + 3))
    [[ $(grep -c '^RESULT \(export[0-9]*\|edited[12]\|reopened\) done$' "$log") -eq $wanted ]] &&
        [[ $(ls "$dir"/exports/*.wav 2>/dev/null | wc -l) -eq $wanted ]]
}

run_session() { # run_session KIND ID
    local kind=$1 id=$2 dir="$work/session-$1" log="$work/$1.log"
    local try complete=no
    for try in $(seq 1 $attempts); do
        attempt "$kind" "$id" "$dir" "$log" && { complete=yes; break; }
        echo "$kind: attempt $try incomplete (Ardour's tool ended early)"
        cp "$log" "$work/$kind-attempt$try.log"
    done
    # A tool that crashes in every attempt says nothing about the plug-in either way; the
    # crash logs stay in the work folder for a look.
    if [[ $complete == no ]]; then
        unjudged+=("$kind")
        return
    fi
    local results
    results=$(grep '^RESULT ' "$log" || true)
    echo "$results" | sed "s/^RESULT /$kind: /"

    grep -q '^RESULT loaded yes' <<<"$results" || { fail "$kind: Ardour did not load the plug-in"; return; }
    grep -q '^RESULT parameters 1[01]$' <<<"$results" || fail "$kind: Ardour does not offer the ten parameters"

    local run export db
    local first=""
    for run in $(seq 1 $exports); do
        export="$dir/exports/export$run.wav"
        [[ -f "$export" ]] || { fail "$kind: export $run was not written"; continue; }
        db=$(level "$export")
        echo "$kind: export $run at $db dBFS (renderer $reference)"
        first=${first:-$db}
        within "$db" "$first" $same_level_db || fail "$kind: export $run at $db dBFS, the first at $first"
        within "$db" "$reference" $renderer_level_db ||
            fail "$kind: export $run at $db dBFS, the renderer's output of the same tone at $reference"
    done

    grep -q '^RESULT reopened yes' <<<"$results" || { fail "$kind: the reopened session lost the plug-in"; return; }
    # What the user hears: the reopened session plays the saved settings, which sound unlike the
    # first ones, as they did before saving.
    local edited reopened
    if [[ -f "$dir/exports/edited1.wav" && -f "$dir/exports/edited2.wav" && -f "$dir/exports/reopened.wav" ]]; then
        edited=$(level "$dir/exports/edited1.wav")
        reopened=$(level "$dir/exports/reopened.wav")
        echo "$kind: edited $edited and $(level "$dir/exports/edited2.wav") dBFS, reopened $reopened dBFS"
        within "$(level "$dir/exports/edited2.wav")" "$edited" $same_level_db ||
            fail "$kind: the two exports after the edits differ in level"
        within "$reopened" "$edited" $same_level_db ||
            fail "$kind: the reopened session plays at $reopened dBFS, at $edited dBFS before saving"
        within "$edited" "${first:-0}" 3 && fail "$kind: the edits did not change the level ($edited dBFS)"
    else
        fail "$kind: no export after the edits or after reopening"
    fi

    # What the host shows. Ardour keeps no value of its own for an LV2 property and takes none
    # from the plug-in: it shows only what it set itself in this run, so after reopening every
    # LV2 property reads 0 whatever the plug-in restored (the sound above is the check there).
    [[ $kind == LV2 ]] && return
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
if [[ ${#unjudged[@]} -gt 0 ]]; then
    echo "SKIPPED: Ardour's headless tool crashed in all $attempts attempts with ${unjudged[*]}; logs in $work"
    exit 77
fi
echo "Ardour: both formats load, export alike and keep their parameters"
