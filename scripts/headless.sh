#!/usr/bin/env bash
# Runs a command on a private virtual X display. JUCE's alert windows are desktop windows even
# when they are only painted into an image, and JUCE expects the atoms a window manager
# defines; the bare server has none, so they are defined here on the root window first.
set -euo pipefail

if [[ $# -eq 0 ]]; then
    echo "usage: headless.sh <command> [arguments...]" >&2
    exit 2
fi

exec xvfb-run -a -s "-noreset -screen 0 1280x1024x24" bash -c '
    for atom in WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW _NET_WM_PING WM_CHANGE_STATE WM_STATE \
                _NET_WM_WINDOW_TYPE _NET_WM_STATE _NET_WM_STATE_HIDDEN; do
        xprop -root -f "$atom" 32i -set "$atom" 0
    done
    exec "$@"' headless "$@"
