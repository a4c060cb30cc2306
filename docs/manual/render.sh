#!/usr/bin/env bash
# Renders the manual to one self-contained HTML page, the screenshots and style sheet inside it.
#   docs/manual/render.sh [OUT.html]        (default: build/manual/manual.html)
# Needs pandoc (scripts/setup.sh). The screenshots are docs/*.png; scripts/screenshots.sh takes
# them again from the Standalone app.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$(realpath -m "${1:-$here/../../build/manual/manual.html}")"
mkdir -p "$(dirname "$out")"
cd "$here"
pandoc manual.md --from markdown --to html5 --standalone --self-contained --toc --toc-depth=1 \
    --css style.css --resource-path="$here" --metadata pagetitle="Trillix 8-Bit Effect manual" \
    --output "$out"
echo "manual: $out"
