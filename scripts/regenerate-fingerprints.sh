#!/usr/bin/env bash
# Regenerates the sound's fingerprints (tests/fingerprints/renders.sha256) on purpose, after a
# change that is meant to change the sound. A change meant only to make the engine faster must
# leave them alone: check with ctest -R SoundFingerprints instead.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${TRILLIX_BUILD_DIR:-build/release}"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake --build "$build_dir" --target trillix-render

renders="$build_dir/tests/fingerprints/renders"
rm -rf "$renders"
tests/fingerprints/fingerprints.sh render "$build_dir/tools/render/trillix-render" "$renders" \
    >tests/fingerprints/renders.sha256
echo "regenerate-fingerprints: $(wc -l <tests/fingerprints/renders.sha256) sums in tests/fingerprints/renders.sha256"
