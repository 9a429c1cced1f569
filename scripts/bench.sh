#!/usr/bin/env bash
# A benchmark, not a test: installs what is missing, builds, and measures the
# uninstaller in a throwaway Wine prefix of the architecture the tests use
# (ORVANE_TEST_ARCH=i686|x86_64 forces one). Prints one name=value line per
# figure on standard output:
#   shipped_size_bytes                   the shipped i686 uninstall.exe
#   size_<part>_bytes                    its bytes per part, from its link
#                                        map and symbols
#                                        (scripts/lib/size_parts.awk)
#   startup_ratio_empty_folder           uninstaller / floor program, medians
#   startup_ratio_full_installation      the same, in an installation whose
#                                        res folder holds a product's skins
#   uninstall_ms_main_program_obeys      a whole run, main program closing
#   uninstall_ms_main_program_ignores    a whole run, main program staying
#   skin_load_ms_10000, _100000, skin_load_ratio_100000_to_10000
#   draw_us_<class>                      one Draw of a skin of that class
set -euo pipefail
# shellcheck source=scripts/build.sh
. "$(dirname "$0")/build.sh"
build_targets orvane_bench

prefix=$(mktemp -d /tmp/orvane-bench-prefix.XXXXXX)
bed="$root/tests/wine"
cleanup() {
  "$bed/wine-prefix.sh" teardown "$prefix" || true
  rm -rf "$prefix" "$prefix.log"
}
trap cleanup EXIT

step bench-prefix "creating a throwaway $wine_kind Wine prefix in $prefix" "$bed/wine-prefix.sh" setup "$prefix" "$wine_kind"
echo "Measuring the $ORVANE_ARCH build; about half a minute ..." >&2
echo "shipped_size_bytes=$(stat -c %s "$build/uninstall.exe")"
awk -f "$root/scripts/lib/size_parts.awk" <(i686-w64-mingw32-nm -n "$build/uninstall.exe.debug") "$build/uninstall.map"
export ORVANE_UNINSTALL_EXE="$tree/uninstall.exe"
export ORVANE_FLOOR_EXE="$tree/bench/floor_program.exe"
export ORVANE_STANDIN_EXE="$tree/tests/e2e/support/main_program_standin.exe"
"$bed/wine-run.sh" "$prefix" "$tree/bench/orvane_bench.exe"
