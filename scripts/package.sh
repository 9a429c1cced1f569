#!/usr/bin/env bash
# Builds the product's installer, dist/lumetra-setup.exe, around the release
# uninstaller: dist/uninstall.exe when there is one (scripts/release.sh),
# the build's uninstall.exe otherwise. Installs what is missing and builds
# what it needs; the installer's res folder is written by a program of the
# build in a throwaway Wine prefix. The main program and its library are
# the stand-ins the tests use.
set -euo pipefail
# shellcheck source=scripts/build.sh
. "$(dirname "$0")/build.sh"
build_targets write_res
step build-standins "building the i686 stand-ins for orvane.exe and orvaneconf.dll" \
  cmake --build "$build" --target main_program_standin orvaneconf_standin

uninstaller="$root/dist/uninstall.exe"
[ -f "$uninstaller" ] || uninstaller="$build/uninstall.exe"
out="$root/dist/lumetra-setup.exe"
make_throwaway_prefix package
support="$build/tests/e2e/support"
step installer "building $out around $uninstaller" "$root/packaging/make-installer.sh" "$prefix" "$out" \
  "$uninstaller" "$support/main_program_standin.exe" "$support/orvaneconf_standin.dll" "$tree/packaging/write_res.exe"
echo "Wrote $out ($(stat -c %s "$out") bytes), with $uninstaller"
