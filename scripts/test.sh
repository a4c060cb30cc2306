#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: unit, real-time safety and host tests.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
./scripts/build.sh -DTRILLIX_WARNINGS_AS_ERRORS=ON
ctest --test-dir "${TRILLIX_BUILD_DIR:-build/release}" --output-on-failure --no-tests=error -j2
