#!/usr/bin/env bash
# How well the chip voice follows real voices: builds the offline renderer, then renders the
# corpus of benchmarks/voice-tracking (real recordings from Debian packages plus generated
# fault cases) and compares the chip voice with aubio's pitch of the input, LIVE off and on.
# Extra arguments go to the evaluation (for instance --live off, --only alsa, --keep DIR).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${TRILLIX_BUILD_DIR:-build/release}"
# aubio's pitch trackers as the reference, and the packages whose real recorded voices the corpus
# reads: only this evaluation needs them, so a plain set-up does not install them.
TRILLIX_EXTRA_PACKAGES="${TRILLIX_EXTRA_PACKAGES:-} aubio-tools alsa-utils puredata-doc supercollider-common scratch ktuberling-data libsox-fmt-mp3" \
    ./scripts/setup.sh
cmake --build "$build_dir" --target trillix-render
report="$build_dir/voice-tracking.txt"
/usr/bin/python3 benchmarks/voice-tracking/evaluate.py --render "$build_dir/tools/render/trillix-render" "$@" |
    tee "$report"
echo "voice-tracking: the figures are in $report"
