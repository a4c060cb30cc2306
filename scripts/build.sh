#!/usr/bin/env bash
# Configures and builds everything (plug-ins, tools, tests, benchmarks) in build/release, or only
# the targets TRILLIX_TARGETS names (separated by spaces).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${TRILLIX_BUILD_DIR:-build/release}"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
targets=()
[[ -n "${TRILLIX_TARGETS:-}" ]] && read -r -a targets <<<"$TRILLIX_TARGETS"
cmake --build "$build_dir" ${targets[@]+--target "${targets[@]}"}
