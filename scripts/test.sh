#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: unit, real-time safety and host tests.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
./scripts/build.sh -DTRILLIX_WARNINGS_AS_ERRORS=ON
# The editor's tests open windows and menus: without a display they run on a virtual one.
display=()
[[ -z "${DISPLAY:-}" ]] && display=(xvfb-run -a -s "-screen 0 2560x1600x24")
"${display[@]}" ctest --test-dir "${TRILLIX_BUILD_DIR:-build/release}" --output-on-failure --no-tests=error -j2
