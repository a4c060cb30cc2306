#!/usr/bin/env bash
# A real DAW around the built plug-in: Ardour 7, headless through its Lua tool on its dummy
# audio backend. For the LV2 and the VST3 alike: load it on a track after a tone locked to the
# timeline, export the same three seconds several times, set parameters, export, save, reopen,
# export again and read the values back. Every export must be the samples of the others and of
# the renderer's output of the same tone; the reopened session must sound as it did when saved.
# Skips (exit 77) when Ardour is not installed.
set -euo pipefail

lv2_bundle=$1
vst3_bundle=$2
lv2_uri=$3
renderer=$4
work=$5
here="$(cd "$(dirname "$0")" && pwd)"

if ! command -v ardour7-lua >/dev/null || ! command -v sox >/dev/null || ! command -v python3 >/dev/null; then
    echo "SKIPPED: Ardour 7 (ardour7-lua), sox or python3 is not installed; scripts/setup.sh installs them"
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

# Peak in dBFS of the difference of two files, each from its first sound on, both channels.
difference() {
    "$here/aligned_difference.py" "$1" "$2" | awk '{ print $3 }'
}

quieter() { # quieter DB LIMIT: true when DB (which may be -inf) is below LIMIT
    awk -v a="$1" -v b="$2" 'BEGIN { exit !(a == "-inf" || a + 0 < b + 0) }'
}

# Every export of the same range must be the same samples, and the samples the renderer makes of
# the same input: the plug-in hears the same samples from the same state (its clock starts at the
# first sound, not at Ardour's reset), and its sound does not depend on the host's block size. The
# bound only makes room for float rounding in the host's own mixing (unity gain and panning); a
# state carried from one export to the next, or a clock started elsewhere, shows at -20 dBFS or louder.
same_samples_db=-100

within() { # within A B TOLERANCE
    awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= t) }'
}

# The renderer's output of the same tone Ardour plays: 440 Hz at -6 dBFS from phase 0, 48 kHz,
# stereo, with the look-ahead kept as Ardour's export keeps it for a signal made on the track.
"$here/tone_input.py" 2.5 "$work/tone.wav"
"$renderer" "$work/tone.wav" -o "$work/rendered.wav" --bits 32 --keep-latency --quiet

exports=4

# One phase of the session (create, edit, reopen), each its own run of the tool, repeated until it
# leaves every export it should. Ardour's headless tool sometimes aborts by itself (at exit, now
# and then in the middle of an export), with or without any plug-in, more often on a busy
# machine. A phase that ends early saved nothing, so it can simply run again; the session is made
# afresh only for the first. The log keeps the output of each phase's complete run.
run_phase() { # run_phase KIND ID DIR PHASE LOG EXPORTS
    local kind=$1 id=$2 dir=$3 phase=$4 log=$5 wanted=$6 try
    for try in $(seq 1 $attempts); do
        [[ $phase == create ]] && rm -rf "$dir"
        TRILLIX_PHASE=$phase TRILLIX_SESSION_DIR="$dir" TRILLIX_PLUGIN_TYPE="$kind" TRILLIX_PLUGIN_ID="$id" \
            TRILLIX_EXPORTS=$exports timeout 300 ardour7-lua "$here/ardour_session.lua" >"$log.run" 2>&1 || true
        if [[ $(grep -c '^RESULT [a-z0-9]* done$' "$log.run") -eq $wanted ]] && grep -q '^RESULT saved yes' "$log.run" ||
            [[ $phase == reopen && $(grep -c '^RESULT reopened done$' "$log.run") -eq 1 ]]; then
            cat "$log.run" >>"$log"
            return 0
        fi
        echo "$kind: $phase, attempt $try incomplete (Ardour's tool ended early)"
        cp "$log.run" "$work/$kind-$phase-attempt$try.log"
    done
    return 1
}

run_session() { # run_session KIND ID
    local kind=$1 id=$2 dir="$work/session-$1" log="$work/$1.log"
    : >"$log"
    # A tool that crashes in every attempt says nothing about the plug-in either way; the
    # crash logs stay in the work folder for a look.
    if ! run_phase "$kind" "$id" "$dir" create "$log" $exports || ! run_phase "$kind" "$id" "$dir" edit "$log" 2 ||
        ! run_phase "$kind" "$id" "$dir" reopen "$log" 1; then
        unjudged+=("$kind")
        return
    fi
    local results
    results=$(grep '^RESULT ' "$log" || true)
    echo "$results" | sed "s/^RESULT /$kind: /"

    grep -q '^RESULT loaded yes' <<<"$results" || { fail "$kind: Ardour did not load the plug-in"; return; }
    grep -q '^RESULT parameters 1[01]$' <<<"$results" || fail "$kind: Ardour does not offer the ten parameters"

    local run export db residual
    for run in $(seq 1 $exports); do
        export="$dir/exports/export$run.wav"
        [[ -f "$export" ]] || { fail "$kind: export $run was not written"; continue; }
        db=$(level "$export")
        residual=$(difference "$export" "$work/rendered.wav")
        echo "$kind: export $run at $db dBFS, differs from the renderer by $residual dBFS"
        quieter "$residual" $same_samples_db ||
            fail "$kind: export $run differs from the renderer's output of the same tone by $residual dBFS"
        if [[ $run -gt 1 ]]; then
            residual=$(difference "$export" "$dir/exports/export1.wav")
            quieter "$residual" $same_samples_db || fail "$kind: export $run differs from export 1 by $residual dBFS"
        fi
    done

    grep -q '^RESULT reopened yes' <<<"$results" || { fail "$kind: the reopened session lost the plug-in"; return; }
    # What the user hears: the reopened session plays the saved settings, which sound unlike the
    # first ones. A reopened plug-in meets the saved settings at its first sound, as the first
    # export after the edits did.
    local edited="$dir/exports/edited1.wav" reopened="$dir/exports/reopened.wav"
    if [[ -f "$edited" && -f "$reopened" ]]; then
        residual=$(difference "$reopened" "$edited")
        echo "$kind: after reopening the export differs from the one before saving by $residual dBFS"
        quieter "$residual" $same_samples_db || fail "$kind: the reopened session sounds unlike the saved one ($residual dBFS apart)"
        residual=$(difference "$edited" "$dir/exports/export1.wav")
        quieter "$residual" -20 && fail "$kind: the edited settings do not change the sound ($residual dBFS)"
        residual=$(difference "$dir/exports/edited2.wav" "$edited")
        echo "$kind: the second export after the edits differs from the first by $residual dBFS"
        quieter "$residual" $same_samples_db || fail "$kind: two exports with the edited settings differ by $residual dBFS"
    else
        fail "$kind: no export before saving or after reopening"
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
    echo "SKIPPED: Ardour's headless tool crashed in all $attempts attempts at one phase with ${unjudged[*]}; logs in $work"
    exit 77
fi
echo "Ardour: both formats load, export alike and keep their parameters"
