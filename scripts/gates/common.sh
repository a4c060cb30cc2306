# Shared by the gate scripts: sourced, not run.
# Sanitizer and fuzzer builds use clang 14 from Debian, which brings libFuzzer and the
# sanitizer runtimes (libclang-rt-14-dev) and a symbolizer for readable reports (llvm-14).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

gates_dir="$PWD/scripts/gates"
export TRILLIX_EXTRA_PACKAGES="${TRILLIX_EXTRA_PACKAGES:-} clang-14 libclang-rt-14-dev llvm-14 python3"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
symbolizer=/usr/bin/llvm-symbolizer-14

# Configures and builds with clang 14: configure_and_build <build dir> <targets> -- <cmake options>
configure_and_build() {
    local build_dir="$1"
    shift
    local targets=()
    while [[ $# -gt 0 && "$1" != "--" ]]; do
        targets+=("$1")
        shift
    done
    [[ $# -gt 0 ]] && shift

    ./scripts/setup.sh
    CC=clang-14 CXX=clang++-14 cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DTRILLIX_WARNINGS_AS_ERRORS=ON -DTRILLIX_BUILD_BENCHMARKS=OFF -DTRILLIX_BUILD_TOOLS=OFF "$@"
    cmake --build "$build_dir" --target "${targets[@]}"
}

# The AddressSanitizer + UndefinedBehaviorSanitizer build, shared by the asan and fuzz gates so
# that JUCE and our code are compiled once for both: build_with_asan <targets>
asan_build_dir="${TRILLIX_ASAN_BUILD_DIR:-build/asan}"
build_with_asan() {
    configure_and_build "$asan_build_dir" "$@" -- \
        -DTRILLIX_SANITIZERS=address,undefined -DTRILLIX_BUILD_FUZZERS=ON -DTRILLIX_BUILD_TOOLS=ON
}

# Runs a test program under a virtual X display when one can be had: the editor's tests need
# a display, the others do not mind.
with_display() {
    if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
        xvfb-run -a -s "-noreset -screen 0 1280x1024x24" "$@"
    else
        "$@"
    fi
}

# Sanitizer settings for builds with AddressSanitizer and UndefinedBehaviorSanitizer: stop at
# the first report, with a stack trace, and look for leaks at exit.
export_asan_options() {
    export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:abort_on_error=1:external_symbolizer_path=$symbolizer"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:external_symbolizer_path=$symbolizer"
}

# Prints how long the gate took, for keeping CI inside its time limit.
gate_started=$SECONDS
gate_done() {
    echo "== $1: passed in $((SECONDS - gate_started)) s"
}
