#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Trillix need.
# Runs apt-get only when something is missing; without root it prints what to install.
set -euo pipefail

packages=(
    # toolchain
    g++ cmake ninja-build ccache pkg-config git
    # JUCE 7 from Debian and the libraries its modules link
    juce-modules-source juce-tools libcurl4-openssl-dev libfreetype-dev libfontconfig1-dev
    libasound2-dev libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev
    libflac-dev libvorbis-dev libogg-dev
    # the product's own dependencies
    libebur128-dev libsodium-dev
    # tests and benchmarks, and perf for seeing where the engine's time goes (README, Performance)
    libgtest-dev libgmock-dev libbenchmark-dev linux-perf
    # the peer benchmark's rivals, hosted and timed as Debian ships them (scripts/peer-benchmark.sh)
    calf-plugins mda-lv2
    # a real recording the sound's fingerprints render (tests/fingerprints)
    alsa-utils
    # the update checker's tests: an HTTPS server on loopback with a certificate made per test
    python3 openssl
    # looking at and listening to the result
    xvfb xauth x11-utils imagemagick sox
    # a real DAW for the session tests (headless through its Lua tool)
    ardour
    # drawing the artwork (tools/art) and listing what the binaries load (tools/notices)
    python3-numpy python3-pil
    # the Standalone app's JACK support (headers to build; a server with a dummy driver to test)
    # and driving its window for the screenshots
    libjack-jackd2-dev jackd2 xdotool
    # releases (scripts/release.sh): the manual's HTML, Debian packaging and its checks
    pandoc dpkg-dev lintian desktop-file-utils
)

if [[ -n "${TRILLIX_EXTRA_PACKAGES:-}" ]]; then
    read -r -a extra <<<"$TRILLIX_EXTRA_PACKAGES"
    packages+=("${extra[@]}")
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
    echo "setup: all ${#packages[@]} packages are installed."
    exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
    echo "setup: these packages are missing: ${missing[*]}" >&2
    echo "setup: install them as root, then run this again:" >&2
    echo "    sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
