#!/usr/bin/env bash
# Draws the update card in each of its states, reached through the real flow against the
# loopback HTTPS server, into docs/update-card/. Look at the pictures before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${TRILLIX_BUILD_DIR:-build/release}"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake --build "$build_dir" --target trillix_update_tests

rm -rf docs/update-card
TRILLIX_GALLERY_DIR="$PWD/docs/update-card" \
    "$build_dir/tests/update/trillix_update_tests" --gtest_filter='UpdateCardPictures.*'
