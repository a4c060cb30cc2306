#!/usr/bin/env bash
# Gate: the whole unit test suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
# Any report ends the test run with an error.
#
# Not run here: trillix_realtime_tests replaces malloc, free and the mutex entry points for the
# whole process and traps system calls, which collides with the sanitizer runtime's own
# allocator and interceptors; it runs in the plain build. trillix_host_tests loads the built
# VST3 and LV2 bundles through a second, host build of JUCE; it runs in the plain build too.
source "$(dirname "$0")/common.sh"

build_dir="${TRILLIX_ASAN_BUILD_DIR:-build/asan}"
configure_and_build "$build_dir" trillix_tests -- -DTRILLIX_SANITIZERS=address,undefined

export_asan_options
"$build_dir/tests/trillix_tests" "$@"

gate_done "AddressSanitizer + UndefinedBehaviorSanitizer"
