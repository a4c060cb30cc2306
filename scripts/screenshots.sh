#!/usr/bin/env bash
# Screenshots of the Standalone app on a virtual X display, into docs/:
#   standalone-75.png, standalone-100.png, standalone-200.png  the window at 75, 100 and 200 %
#   editor-in-use.png   B selected, CHIP learning a MIDI controller, the preset menu open
#   editor-notices.png  the third-party notices over the editor
# Everything is done the way a user does it: the window scale comes from the remembered setting
# and the states from mouse clicks and keys sent to the window. Needs a built Standalone app
# (scripts/build.sh) and Xvfb, xdotool, xwininfo and ImageMagick (scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib/identity.sh
source scripts/lib/identity.sh

if [[ -z "${TRILLIX_SHOTS_ON_XVFB:-}" ]]; then
    exec xvfb-run -a -s "-noreset -screen 0 2560x1600x24" env TRILLIX_SHOTS_ON_XVFB=1 "$0" "$@"
fi

# A bare X server has none of the atoms a window manager defines, and the framework expects them.
for atom in WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW _NET_WM_PING WM_CHANGE_STATE WM_STATE \
            _NET_WM_WINDOW_TYPE _NET_WM_STATE _NET_WM_STATE_HIDDEN; do
    xprop -root -f "$atom" 32i -set "$atom" 0
done

build_dir="${TRILLIX_BUILD_DIR:-build/release}"
app="$build_dir/Source/Trillix_artefacts/Release/Standalone/$TRILLIX_PRODUCT_NAME"
out="${1:-docs}"
[[ -x "$app" ]] || { echo "screenshots: build the Standalone app first ($app)" >&2; exit 1; }
mkdir -p "$out"

# A home of its own: the remembered window scale and the app's audio settings start clean.
home="$(mktemp -d)"
app_pid=""
cleanup() {
    [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT
export HOME="$home"

remember_scale() {
    mkdir -p "$HOME/.config/$TRILLIX_MAKER_NAME"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="windowScale" val="%s"/>\n</PROPERTIES>\n' \
        "$1" >"$HOME/.config/$TRILLIX_MAKER_NAME/$TRILLIX_PRODUCT_KEY.settings"
}

window=""
start_app() {
    "$app" >/dev/null 2>&1 &
    app_pid=$!
    window="$(xdotool search --sync --onlyvisible --name "$TRILLIX_PRODUCT_NAME" | head -n 1)"
    xdotool windowmove "$window" 0 0
    sleep 2 # the first frames of the scene and the meters
}

stop_app() {
    kill -INT "$app_pid" # the framework quits cleanly on an interrupt
    wait "$app_pid" || true
    app_pid=""
}

shoot() {
    sleep 0.6
    import -window root -crop "$(xwininfo -id "$window" | awk '
        /Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /^  Width/ {w=$2} /^  Height/ {h=$2}
        END {printf "%dx%d+%d+%d", w, h, x, y}')" +repage "$out/$1"
    echo "screenshots: $out/$1"
}

# The editor's own origin inside the window, and a click at a design point (960 x 600 design).
editor_origin() {
    local geometry
    geometry="$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /^  Width/ {w=$2} /^  Height/ {h=$2} END {print x, y, w, h}')"
    read -r wx wy ww wh <<<"$geometry"
    editor_scale="$2"
    editor_x=$((wx + (ww - $(printf '%.0f' "$(echo "960 * $editor_scale" | bc)")) / 2))
    editor_y=$((wy + wh - $(printf '%.0f' "$(echo "600 * $editor_scale" | bc)")))
}

click_design() { # x y [button]
    local x y
    x="$(printf '%.0f' "$(echo "$editor_x + $1 * $editor_scale" | bc)")"
    y="$(printf '%.0f' "$(echo "$editor_y + $2 * $editor_scale" | bc)")"
    xdotool mousemove "$x" "$y" click "${3:-1}"
    sleep 0.4
}

for scale in 0.75 1 2; do
    remember_scale "$scale"
    start_app
    percent="$(printf '%.0f' "$(echo "$scale * 100" | bc)")"
    shoot "standalone-$percent.png"
    stop_app
done

remember_scale 1
start_app
editor_origin "$window" 1
click_design 730 20          # B
click_design 168 318 3       # right-click CHIP: its MIDI learn menu
xdotool key Down Return       # "MIDI Learn"
sleep 0.3
click_design 254 20          # MENU: the preset menu
shoot editor-in-use.png
xdotool key Escape
sleep 0.3
click_design 890 20          # SETTINGS
xdotool key Down Down Return  # past "Window size" to the notices
shoot editor-notices.png
stop_app
