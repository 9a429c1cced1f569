#!/usr/bin/env bash
# Installs what is missing, builds everything for Windows and runs every
# test under Wine.
set -euo pipefail
# shellcheck source=scripts/build.sh
. "$(dirname "$0")/build.sh"
cmake --build "$build"
cd "$build"
ctest --output-on-failure
