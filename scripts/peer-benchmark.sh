#!/usr/bin/env bash
# The peer benchmark: Trillix's VST3 and LV2 (at "Init" and at "Crush / Bitcrush Only") against
# Calf Crusher and mda Degrade, each hosted through JUCE's plug-in formats, one instance per
# process, over a 30 s sung phrase, in interleaved rounds, at 48 kHz and 96 kHz in 512-sample
# blocks and at 48 kHz in 64-sample blocks. Prints a Markdown table; the progress goes to the
# error stream. Extra arguments go to the benchmark (--rounds N, 3 by default).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh >&2
build_dir="${TRILLIX_BUILD_DIR:-build/release}"
TRILLIX_TARGETS="trillix_peer_benchmark trillix_peer_phrase" ./scripts/build.sh >&2

phrases="$build_dir/benchmarks/peers/phrases"
mkdir -p "$phrases"
for rate in 48000 96000; do
    "$build_dir/benchmarks/peers/trillix_peer_phrase" "$rate" 30 >"$phrases/sung-$rate.f32"
done
model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD), $model, $(nproc) cores" \
    "(load average $(cut -d' ' -f1 /proc/loadavg) at the start), $(. /etc/os-release && echo "$PRETTY_NAME")"
echo
# Measured plug-ins write their settings under HOME; keep them out of the user's.
HOME="$PWD/$build_dir/benchmarks/peers/home" "$build_dir/benchmarks/peers/trillix_peer_benchmark" \
    --phrases "$phrases" "$@"
