#!/usr/bin/env bash
# Sets everything up, builds the plug-ins, the Standalone app and the renderer (nothing else),
# installs the plug-ins into the user's plug-in folders and renders the built-in demo phrase
# through every factory preset.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
TRILLIX_TARGETS="Trillix_VST3 Trillix_LV2 Trillix_Standalone trillix-render" ./scripts/build.sh
./scripts/install-plugins.sh

build_dir="${TRILLIX_BUILD_DIR:-build/release}"
renders="$PWD/$build_dir/demo-renders"
"$build_dir/tools/render/trillix-render" --all-presets --overwrite --output "$renders"
echo "run: the demo phrase through every factory preset is in $renders"
echo "run: render your own files with $build_dir/tools/render/trillix-render --help"
