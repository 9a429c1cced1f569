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

prefix=$(mktemp -d /tmp/orvane-skinsheet-prefix.XXXXXX)
bed="$root/tests/wine"
cleanup() {
  "$bed/wine-prefix.sh" teardown "$prefix" || true
  rm -rf "$prefix" "$prefix.log"
}
trap cleanup EXIT

# Wine sees the Unix root as drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
step sheet-prefix "creating a throwaway $wine_kind Wine prefix" "$bed/wine-prefix.sh" setup "$prefix" "$wine_kind"
"$bed/wine-run.sh" "$prefix" "$tree/tools/skinsheet/skinsheet.exe" "$(windows_path "$folder")" "$(windows_path "$out")"
