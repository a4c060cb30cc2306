#!/usr/bin/env bash
# Gate: the tests that run the product's threads against each other (tests whose suite or
# name mentions "Thread"), built with ThreadSanitizer. Any report ends the run with an error.
# Only these run here: a thread-free test gains nothing under ThreadSanitizer but time.
source "$(dirname "$0")/common.sh"

build_dir="${TRILLIX_TSAN_BUILD_DIR:-build/tsan}"
configure_and_build "$build_dir" trillix_tests -- -DTRILLIX_SANITIZERS=thread

export TSAN_OPTIONS="halt_on_error=1:abort_on_error=1:second_deadlock_stack=1:external_symbolizer_path=$symbolizer"
"$build_dir/tests/trillix_tests" --gtest_filter='*Thread*' "$@"

gate_done "ThreadSanitizer"
