#!/usr/bin/env bash
# Gate: the unit test suite and the offline renderer built with AddressSanitizer and
# UndefinedBehaviorSanitizer. Any report ends the run with an error.
#
# The renderer runs twice over: through its own test suite (which starts the sanitized tool as
# a separate process, as a user would), and over a set of hostile audio files written by
# hostile-audio.py, each of which it must render or refuse with a message, never crash on.
#
# Not run here: trillix_realtime_tests replaces malloc, free and the mutex entry points for the
# whole process and traps system calls, which collides with the sanitizer runtime's own
# allocator and interceptors; it runs in the plain build. trillix_host_tests loads the built
# VST3 and LV2 bundles through a second, host build of JUCE; it runs in the plain build too.
source "$(dirname "$0")/common.sh"

build_with_asan trillix_tests trillix_render_tests trillix-render
build_dir="$asan_build_dir"

export_asan_options
with_display "$build_dir/tests/trillix_tests" "$@"
"$build_dir/tests/render/trillix_render_tests"
"$gates_dir/render-hostile-files.sh" "$build_dir/tools/render/trillix-render" "$build_dir/hostile-audio"

gate_done "AddressSanitizer + UndefinedBehaviorSanitizer"
