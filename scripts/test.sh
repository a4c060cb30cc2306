#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: unit, real-time safety and host tests.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
./scripts/build.sh -DTRILLIX_WARNINGS_AS_ERRORS=ON
# The editor's tests open windows and menus: without a display they run on a virtual one. It
# must not reset whenever its last client leaves: a test that connects during the reset is refused.
display=()
[[ -z "${DISPLAY:-}" ]] && display=(xvfb-run -a -s "-noreset -screen 0 2560x1600x24")
"${display[@]}" ctest --test-dir "${TRILLIX_BUILD_DIR:-build/release}" --output-on-failure --no-tests=error -j2
