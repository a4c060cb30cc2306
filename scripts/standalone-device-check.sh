#!/usr/bin/env bash
# Checks that the Standalone app opens the audio device remembered from its last run and keeps it:
# a JACK server on the dummy driver, a remembered JACK setup, the app started on a virtual display,
# its ports connected to the server's, and the setup still there after the app quit.
# Needs a built Standalone app, jackd2, Xvfb and x11-utils (scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib/identity.sh
source scripts/lib/identity.sh

build_dir="${TRILLIX_BUILD_DIR:-build/release}"
app="$PWD/$build_dir/Source/Trillix_artefacts/Release/Standalone/$TRILLIX_PRODUCT_NAME"
[[ -x "$app" ]] || { echo "device check: build the Standalone app first ($app)" >&2; exit 1; }

home="$(mktemp -d)"
server="trillix-check-$$"
jack_pid=""
cleanup() {
    [[ -n "$jack_pid" ]] && kill "$jack_pid" 2>/dev/null && wait "$jack_pid" 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT

settings="$home/.config/$TRILLIX_PRODUCT_NAME.settings"
mkdir -p "$home/.config"
cat >"$settings" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"
                 audioDeviceRate="48000.0"/>
  </VALUE>
</PROPERTIES>
XML

JACK_NO_AUDIO_RESERVATION=1 jackd --no-realtime -n "$server" -d dummy -r 48000 -p 256 >/dev/null 2>&1 &
jack_pid=$!
export JACK_DEFAULT_SERVER="$server"
jack_wait -w -t 10 >/dev/null

connections="$(HOME="$home" xvfb-run -a -s "-noreset -screen 0 1600x1000x24" bash -c '
    for atom in WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW _NET_WM_PING WM_CHANGE_STATE WM_STATE \
                _NET_WM_WINDOW_TYPE _NET_WM_STATE _NET_WM_STATE_HIDDEN; do
        xprop -root -f "$atom" 32i -set "$atom" 0
    done
    "$1" >/dev/null 2>&1 &
    app=$!
    sleep 5
    jack_lsp -c
    kill -INT "$app" # the framework quits cleanly on an interrupt, saving its settings
    wait "$app"' check "$app")"

grep -q "$TRILLIX_PRODUCT_NAME:out_1" <<<"$connections" || { echo "device check: the app did not open JACK" >&2; exit 1; }
grep -q 'deviceType="JACK"' "$settings" || { echo "device check: the remembered device was lost" >&2; exit 1; }
echo "device check: the remembered JACK device was opened and is still remembered"
