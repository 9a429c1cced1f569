#!/usr/bin/env bash
# Installs what is missing, builds, stages a real installation of the
# product in a throwaway Wine prefix, uninstalls it and shows what was
# removed. Ends with the skin sheet of the installation's res folder, a PNG
# picture in the build tree.
set -euo pipefail
# shellcheck source=scripts/build.sh
. "$(dirname "$0")/build.sh"
cmake --build "$build" --target orvane_demo >/dev/null

prefix=$(mktemp -d /tmp/orvane-demo-prefix.XXXXXX)
bed="$root/tests/wine"
cleanup() {
  "$bed/wine-prefix.sh" teardown "$prefix" || true
  rm -rf "$prefix"
}
trap cleanup EXIT

echo "Creating a throwaway Wine prefix in $prefix ..."
"$bed/wine-prefix.sh" setup "$prefix" ""
export ORVANE_UNINSTALL_EXE="$build/uninstall.exe"
export ORVANE_STANDIN_EXE="$build/tests/e2e/support/main_program_standin.exe"
sheet="$build/demo-skinsheet.png"
# Wine sees the Unix root as drive Z:.
"$bed/wine-run.sh" "$prefix" "$build/demo/orvane_demo.exe" "Z:${sheet//\//\\}"
echo "Skin sheet of the staged res folder: $sheet"
