#!/usr/bin/env bash
# Sets everything up, builds the plug-ins and installs them into the user's plug-in folders.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
./scripts/build.sh
./scripts/install-plugins.sh
