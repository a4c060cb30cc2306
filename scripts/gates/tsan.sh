#!/usr/bin/env bash
# Gate: the unit test suite built with ThreadSanitizer. Any report ends the run with an error.
#
# The whole suite runs, not a list picked by name: besides the tests written to race the
# product's threads against each other, many start threads of their own or through the
# framework (timers, the message thread, the pitch and level publishers), and a test that
# starts one tomorrow is covered without anyone remembering to rename it.
source "$(dirname "$0")/common.sh"

build_dir="${TRILLIX_TSAN_BUILD_DIR:-build/tsan}"
configure_and_build "$build_dir" trillix_tests -- -DTRILLIX_SANITIZERS=thread

export TSAN_OPTIONS="halt_on_error=1:abort_on_error=1:second_deadlock_stack=1:external_symbolizer_path=$symbolizer:suppressions=$gates_dir/tsan.supp"
# Left out here, and run in every other build: EditorWindow.ADragIsSavedOnceWhenItEnds checks a
# wall-clock rule (the window size is saved once it has stayed put for half a second) by resizing
# the editor every 30 ms; under ThreadSanitizer one resize and repaint alone can take longer than
# that half second, so the test sees a pause the user never made. It starts no thread.
with_display "$build_dir/tests/trillix_tests" --gtest_filter="${TRILLIX_TSAN_FILTER:-*:-EditorWindow.ADragIsSavedOnceWhenItEnds}" "$@"

gate_done "ThreadSanitizer"
