#!/usr/bin/env bash
# Installs what is missing, builds, stages a real installation of the
# product in a throwaway Wine prefix, uninstalls it and shows what was
# removed. Ends with the skin sheet of the installation's res folder, a PNG
# picture in the build tree.
set -euo pipefail
# shellcheck source=scripts/build.sh
. "$(dirname "$0")/build.sh"
build_targets orvane_demo

prefix=$(mktemp -d /tmp/orvane-demo-prefix.XXXXXX)
bed="$root/tests/wine"
cleanup() {
  "$bed/wine-prefix.sh" teardown "$prefix" || true
  rm -rf "$prefix" "$prefix.log"
}
trap cleanup EXIT

step demo-prefix "creating a throwaway $wine_kind Wine prefix in $prefix" "$bed/wine-prefix.sh" setup "$prefix" "$wine_kind"
export ORVANE_UNINSTALL_EXE="$tree/uninstall.exe"
export ORVANE_STANDIN_EXE="$tree/tests/e2e/support/main_program_standin.exe"
sheet="$build/demo-skinsheet.png"
# Wine sees the Unix root as drive Z:.
"$bed/wine-run.sh" "$prefix" "$tree/demo/orvane_demo.exe" "Z:${sheet//\//\\}"
echo "Skin sheet of the staged res folder: $sheet"
