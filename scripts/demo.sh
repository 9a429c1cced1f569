#!/usr/bin/env bash
# Installs what is missing, builds, stages a real installation of the
# product in a throwaway Wine prefix, uninstalls it and shows what was
# removed. Ends with the skin sheet of the installation's res folder, a PNG
# picture in the build tree.
set -euo pipefail
# shellcheck source=scripts/build.sh
. "$(dirname "$0")/build.sh"
build_targets orvane_demo

make_throwaway_prefix demo
export ORVANE_UNINSTALL_EXE="$tree/uninstall.exe"
export ORVANE_STANDIN_EXE="$tree/tests/e2e/support/main_program_standin.exe"
sheet="$build/demo-skinsheet.png"
"$root/tests/wine/wine-run.sh" "$prefix" "$tree/demo/orvane_demo.exe" "$(windows_path "$sheet")"
echo "Skin sheet of the staged res folder: $sheet"
