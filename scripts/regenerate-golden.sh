#!/usr/bin/env bash
# Regenerates the golden reference images of the widget gallery on purpose, after a deliberate
# change of a drawing, and refreshes the sheets shown in docs/. Look at every changed image
# (git status shows them) before committing.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${TRILLIX_BUILD_DIR:-build/release}"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake --build "$build_dir" --target widget_gallery

gallery=(scripts/headless.sh "$build_dir/tools/widget-gallery/widget-gallery")
rm -f tests/golden/reference/*.png
"${gallery[@]}" tests/golden/reference
rm -f docs/widgets/*.png
"${gallery[@]}" docs/widgets --scales 1,2

# The whole editor at 100 % and 200 %.
cmake --build "$build_dir" --target trillix_golden_tests
TRILLIX_REGENERATE_GOLDEN=1 scripts/headless.sh "$build_dir/tests/golden/trillix_golden_tests" \
    --gtest_filter='Scales/EditorGolden.*'
