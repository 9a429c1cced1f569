#!/usr/bin/env bash
# Installs what is missing, builds, installs the product in a throwaway Wine
# prefix with the real installer (where the host runs 32-bit code; the demo
# stages the same installation itself elsewhere), uninstalls it and shows
# what was removed. Ends with the skin sheet of the installation's res
# folder, a PNG picture in the build tree.
set -euo pipefail
# shellcheck source=scripts/build.sh
. "$(dirname "$0")/build.sh"
build_targets orvane_demo

make_throwaway_prefix demo
if [ "$ORVANE_ARCH" = i686 ]; then
  support="$tree/tests/e2e/support"
  setup="$tree/demo/lumetra-setup.exe"
  step demo-installer "building the installer, $setup" "$root/packaging/make-installer.sh" "$prefix" "$setup" \
    "$tree/uninstall.exe" "$support/main_program_standin.exe" "$support/orvaneconf_standin.dll" \
    "$tree/packaging/write_res.exe"
  export ORVANE_SETUP_EXE="$setup"
else
  echo "The installer is a 32-bit program and this host runs the x86_64 build: the demo stages the installation itself." >&2
fi
export ORVANE_UNINSTALL_EXE="$tree/uninstall.exe"
export ORVANE_STANDIN_EXE="$tree/tests/e2e/support/main_program_standin.exe"
sheet="$build/demo-skinsheet.png"
"$root/tests/wine/wine-run.sh" "$prefix" "$tree/demo/orvane_demo.exe" "$(windows_path "$sheet")"
echo "Skin sheet of the installation's res folder: $sheet"
