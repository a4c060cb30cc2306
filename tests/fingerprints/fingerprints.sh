#!/usr/bin/env bash
# The sound's fingerprints: SHA-256 sums of renders of the demo phrase that must not change by
# one bit while the engine is only made faster.
#
#   fingerprints.sh render RENDERER FOLDER      renders the set into FOLDER, prints "sum  name" lines
#   fingerprints.sh check RENDERER FOLDER SUMS  renders the set and compares it with SUMS; names
#                                               every render that differs (exit 1)
#
# The set: every factory preset at the default 512-sample blocks, over the demo phrase and over a
# real recording (a man's voice, mono, from Debian's alsa-utils: material nobody on the team made);
# and one automation lane (CHIP, CRUNCH, TYPE, ECHO, LIVE and MIX moved while the phrase plays) at
# block sizes from 17 to 4096 and at block sizes that vary. Renders are 32-bit floating point, so
# every bit of the output counts.
set -euo pipefail
shopt -s inherit_errexit # a failed render stops the check, with the renderer's sentence

usage() {
    echo "usage: $0 render RENDERER FOLDER | check RENDERER FOLDER SUMS" >&2
    exit 2
}

# Moves across the phrase: a blend sweep, the eras in turn, the echo in and out, LIVE on and off
# again (its latency changes under the render) and MIX down and back. Some land inside blocks.
automation=(
    --set chip=0% --set echo=0%
    --automate chip=35%@0.8 --automate chip=100%@1.9 --automate chip=60%@3.37
    --automate crunch=20%@1.1 --automate crunch=90%@2.6 --automate crunch=55%@4.2
    --automate type=Handheld@1.5 --automate "type=16-bit era@3.0" --automate "type=Home 8-bit@4.75"
    --automate echo=70%@2.2 --automate echo=0%@5.1
    --automate live=On@2.9 --automate live=Off@5.6
    --automate mix=40%@3.6 --automate mix=100%@4.4
)
automation_blocks=(17 64 512 4096 "17,300,64,1000,5,4096,511")
recording=/usr/share/sounds/alsa/Front_Center.wav

render_set() {
    local renderer=$1 folder=$2
    mkdir -p "$folder"
    "$renderer" --all-presets --overwrite --bits 32 --quiet -o "$folder/presets" >/dev/null
    "$renderer" "$recording" --all-presets --overwrite --bits 32 --quiet -o "$folder/recording" >/dev/null
    for blocks in "${automation_blocks[@]}"; do
        "$renderer" "${automation[@]}" --block "$blocks" --bits 32 --quiet \
            -o "$folder/automation/blocks ${blocks//,/-}.wav" >/dev/null
    done
    (cd "$folder" && find presets recording automation -name '*.wav' -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
}

[[ $# -ge 3 ]] || usage
case "$1" in
    render)
        [[ $# -eq 3 ]] || usage
        render_set "$2" "$3"
        ;;
    check)
        [[ $# -eq 4 ]] || usage
        rm -rf "$3"
        rendered=$(render_set "$2" "$3")
        expected=$(cat "$4")
        if [[ "$rendered" == "$expected" ]]; then
            echo "fingerprints: all $(wc -l <<<"$rendered") renders are the same as in $4"
            exit 0
        fi
        echo "fingerprints: these renders differ from $4 (renders kept in $3):" >&2
        # Lines of one side that the other lacks, by name: changed, new or missing renders.
        diff <(echo "$expected") <(echo "$rendered") | sed -n 's/^[<>] [0-9a-f]*  //p' | LC_ALL=C sort -u |
            while read -r name; do
                if ! grep -q "  $name\$" <<<"$rendered"; then
                    echo "  $name: missing from the render set" >&2
                elif ! grep -q "  $name\$" <<<"$expected"; then
                    echo "  $name: not in $4" >&2
                else
                    echo "  $name: its sound changed" >&2
                fi
            done
        echo "fingerprints: if the change is meant, regenerate with scripts/regenerate-fingerprints.sh" >&2
        exit 1
        ;;
    *) usage ;;
esac
