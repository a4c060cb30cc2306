#!/usr/bin/env bash
# Gate: every libFuzzer target (one per folder in tests/fuzz/corpus) runs for a bounded time,
# built with AddressSanitizer and UndefinedBehaviorSanitizer. A crash, a sanitizer report, a
# broken promise of the target, a leak or a hang fails the gate.
#
# The gate keeps what it learns, in the repository:
#   - each target starts from its corpus in tests/fuzz/corpus/<target>;
#   - inputs that reach new code are merged back into that folder (libFuzzer's merge keeps
#     only those that add coverage), ready to be committed;
#   - an input that fails is copied to tests/fuzz/regressions/<target>/, where the unit tests
#     replay it in every build from then on.
# scripts/gates/fuzz-minimise.sh shrinks the corpus folders to the smallest set with the same
# coverage.
#
#   TRILLIX_FUZZ_SECONDS   time per target (default 60)
#   TRILLIX_FUZZ_TARGETS   names of the targets to run (default: all)
source "$(dirname "$0")/common.sh"

seconds="${TRILLIX_FUZZ_SECONDS:-60}"
build_with_asan trillix_fuzzers
build_dir="$asan_build_dir"
export_asan_options

fuzz_data=tests/fuzz
read -r -a targets <<<"${TRILLIX_FUZZ_TARGETS:-$(cd "$fuzz_data/corpus" && echo *)}"
failed=()
for name in "${targets[@]}"; do
    fuzzer="$build_dir/tests/fuzz/trillix_fuzz_$name"
    corpus="$fuzz_data/corpus/$name"
    found="$build_dir/fuzz-found/$name"
    findings="$build_dir/fuzz-findings/$name"
    rm -rf "$found" "$findings"
    mkdir -p "$found" "$findings"
    options=(-timeout=10 -use_value_profile=1 -dict="$fuzz_data/tovalin.dict")

    echo "== fuzzing $name for $seconds s"
    # New inputs land in the build folder first; the repository corpus is read as a seed.
    log="$build_dir/fuzz-$name.log"
    if "$fuzzer" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$findings/" "$found" "$corpus" 2>&1 | tee "$log"; then
        before=$(find "$corpus" -type f | wc -l)
        # Only inputs that reach new edges join the repository's corpus (no value profile here).
        "$fuzzer" -merge=1 -dict="$fuzz_data/tovalin.dict" "$corpus" "$found" >"$build_dir/fuzz-merge-$name.log" 2>&1
        echo "== $name: corpus $before -> $(find "$corpus" -type f | wc -l) inputs"
    else
        failed+=("$name")
        mkdir -p "$fuzz_data/regressions/$name"
        for input in "$findings"/*; do
            [[ -f "$input" ]] && cp "$input" "$fuzz_data/regressions/$name/"
        done
        echo "== $name failed; the input is now in $fuzz_data/regressions/$name/ and the unit tests"
        echo "   replay it. Reproduce with: $fuzzer <input>"
    fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
    # The reports again at the end, where a CI log's tail shows them.
    for name in "${failed[@]}"; do
        echo "== what $name printed last:" >&2
        tail -n 60 "$build_dir/fuzz-$name.log" >&2
    done
    echo "== fuzzing failed: ${failed[*]}" >&2
    exit 1
fi
gate_done "libFuzzer (${#targets[@]} targets, $seconds s each)"
