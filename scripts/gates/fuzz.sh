#!/usr/bin/env bash
# Gate: every libFuzzer target (one per folder in tests/fuzz/corpus) runs for a bounded time,
# built with AddressSanitizer and UndefinedBehaviorSanitizer. A crash, a sanitizer report, a
# broken promise of the target, a leak or a hang fails the gate and keeps the input.
#
#   TRILLIX_FUZZ_SECONDS   time per target (default 60)
#   TRILLIX_FUZZ_TARGETS   names of the targets to run (default: all)
source "$(dirname "$0")/common.sh"

build_dir="${TRILLIX_FUZZ_BUILD_DIR:-build/fuzz}"
seconds="${TRILLIX_FUZZ_SECONDS:-60}"
configure_and_build "$build_dir" trillix_fuzzers -- \
    -DTRILLIX_SANITIZERS=address,undefined -DTRILLIX_BUILD_FUZZERS=ON
export_asan_options

fuzz_data=tests/fuzz
read -r -a targets <<<"${TRILLIX_FUZZ_TARGETS:-$(cd "$fuzz_data/corpus" && echo *)}"
failed=()
for name in "${targets[@]}"; do
    # New inputs go to the build folder; the seeds in the repository stay as they are.
    corpus="$build_dir/fuzz-corpus/$name"
    findings="$build_dir/fuzz-findings/$name"
    mkdir -p "$corpus" "$findings"
    options=(-max_total_time="$seconds" -timeout=10 -use_value_profile=1 -print_final_stats=1
        -dict="$fuzz_data/tovalin.dict" -artifact_prefix="$findings/")

    echo "== fuzzing $name for $seconds s"
    if ! "$build_dir/tests/fuzz/trillix_fuzz_$name" "${options[@]}" "$corpus" "$fuzz_data/corpus/$name"; then
        failed+=("$name")
        echo "== $name failed; the input is in $findings/. Reproduce with:"
        echo "     $build_dir/tests/fuzz/trillix_fuzz_$name <input>"
        echo "   Once fixed, keep the input as a test: copy it to $fuzz_data/regressions/$name/."
    fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
    echo "== fuzzing failed: ${failed[*]}" >&2
    exit 1
fi
gate_done "libFuzzer (${#targets[@]} targets, $seconds s each)"
