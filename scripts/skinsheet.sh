#!/usr/bin/env bash
# Draws every skin and style of a res folder into one PNG picture:
#   skinsheet.sh RES_FOLDER OUT.png
# Installs what is missing, builds the sheet program and runs it in a
# throwaway Wine prefix. Exit code 2: no such folder, or OUT.png cannot be
# written.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 RES_FOLDER OUT.png" >&2
  exit 2
fi
folder=$(realpath -m -- "$1")
out=$(realpath -m -- "$2")
# shellcheck source=scripts/build.sh
. "$(dirname "$0")/build.sh"
build_targets skinsheet

make_throwaway_prefix skinsheet
"$root/tests/wine/wine-run.sh" "$prefix" "$tree/tools/skinsheet/skinsheet.exe" "$(windows_path "$folder")" "$(windows_path "$out")"
