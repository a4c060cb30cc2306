#!/usr/bin/env bash
# Shrinks every fuzz corpus in tests/fuzz/corpus to the smallest set of inputs with the same
# coverage (libFuzzer's merge into an empty folder), then puts it back in place. Run it after
# the fuzz gate has grown the corpora, and commit the result.
#
#   TRILLIX_FUZZ_TARGETS   names of the targets to minimise (default: all)
source "$(dirname "$0")/common.sh"

build_with_asan trillix_fuzzers
build_dir="$asan_build_dir"
export_asan_options

fuzz_data=tests/fuzz
read -r -a targets <<<"${TRILLIX_FUZZ_TARGETS:-$(cd "$fuzz_data/corpus" && echo *)}"
for name in "${targets[@]}"; do
    corpus="$fuzz_data/corpus/$name"
    minimal="$build_dir/fuzz-minimal/$name"
    rm -rf "$minimal"
    mkdir -p "$minimal"
    # Coverage edges alone decide (no value profile), which keeps the corpus small.
    "$build_dir/tests/fuzz/trillix_fuzz_$name" -merge=1 -dict="$fuzz_data/tovalin.dict" \
        "$minimal" "$corpus" >"$build_dir/fuzz-minimise-$name.log" 2>&1
    # Seeds written by hand stay, under their names, even when other inputs cover what they
    # reach: they say what the target is for. The merge names its picks by their hash.
    before=$(find "$corpus" -type f | wc -l)
    for input in "$corpus"/*; do
        hash=$(sha1sum "$input" | cut -d' ' -f1)
        [[ "$hash" == "$(basename "$input")" ]] && continue
        rm -f "$minimal/$hash"
        cp "$input" "$minimal/"
    done
    rm -rf "$corpus"
    mv "$minimal" "$corpus"
    echo "== $name: $before -> $(find "$corpus" -type f | wc -l) inputs"
done
