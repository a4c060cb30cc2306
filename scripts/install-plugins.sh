#!/usr/bin/env bash
# Copies the built VST3 and LV2 bundles into the user's plug-in folders.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib/identity.sh
source scripts/lib/identity.sh

artefacts="${TRILLIX_BUILD_DIR:-build/release}/Source/Trillix_artefacts/Release"
vst3="$artefacts/VST3/$TRILLIX_PRODUCT_NAME.vst3"
lv2="$artefacts/LV2/$TRILLIX_PRODUCT_NAME.lv2"

for bundle in "$vst3" "$lv2"; do
    if [[ ! -d "$bundle" ]]; then
        echo "install: $bundle is missing; build first (scripts/build.sh)" >&2
        exit 1
    fi
done

mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/$TRILLIX_PRODUCT_NAME.vst3" "$HOME/.lv2/$TRILLIX_PRODUCT_NAME.lv2"
cp -R "$vst3" "$HOME/.vst3/"
cp -R "$lv2" "$HOME/.lv2/"
echo "install: VST3 in $HOME/.vst3, LV2 in $HOME/.lv2"
echo "install: Standalone app: $artefacts/Standalone/$TRILLIX_PRODUCT_NAME"
