#!/usr/bin/env bash
# Sourced by the other scripts: chooses the architecture under test,
# installs what is missing and configures the build trees.
#   $build  the i686 tree; it always makes the shipped uninstall.exe
#   $tree   the tree of the architecture under test: $build for i686, or
#           its x86_64 twin in $build/x86_64
#   $wine_kind  the kind of Wine prefix the tests of $tree run in
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
export ORVANE_LOG_DIR=${ORVANE_LOG_DIR:-$build/logs}
# shellcheck source=scripts/lib/steps.sh
. "$root/scripts/lib/steps.sh"
# shellcheck source=scripts/lib/arch.sh
. "$root/scripts/lib/arch.sh"
# shellcheck source=scripts/lib/configure.sh
. "$root/scripts/lib/configure.sh"

choose_arch
echo "Architecture under test: $ORVANE_ARCH ($ORVANE_ARCH_REASON)" >&2
bash "$root/scripts/bootstrap.sh"

if [ "$ORVANE_ARCH" = i686 ]; then
  tree=$build
  wine_kind=win32
  # The host runs 32-bit code, so the 32-bit build also meets a 64-bit prefix.
  step configure "configuring the i686 build tree" configure "$build" mingw-i686.cmake -DORVANE_WOW64_TESTS=ON
else
  tree=$build/x86_64
  wine_kind=win64
  step configure "configuring the i686 build tree (shipped file)" configure "$build" mingw-i686.cmake \
    -DORVANE_WOW64_TESTS=OFF
  step configure-x86_64 "configuring the x86_64 build tree" configure "$tree" mingw-x86_64.cmake \
    -DORVANE_SHIPPED_EXE="$build/uninstall.exe"
fi

# build_targets TARGET...: builds them in $tree, and the shipped
# uninstall.exe in $build, showing Ninja's progress.
build_targets() {
  if [ "$tree" != "$build" ]; then
    step_live build-shipped "building the shipped i686 uninstall.exe" cmake --build "$build" --target uninstall
  fi
  step_live build "building ($ORVANE_ARCH)" cmake --build "$tree" ${1:+--target "$@"}
}

# make_throwaway_prefix LABEL: a fresh Wine prefix of $wine_kind in $prefix,
# shut down and removed when the script ends.
make_throwaway_prefix() {
  prefix=$(mktemp -d "/tmp/orvane-$1-prefix.XXXXXX")
  trap '"$root/tests/wine/wine-prefix.sh" teardown "$prefix" || true; rm -rf "$prefix" "$prefix.log"' EXIT
  step "$1-prefix" "creating a throwaway $wine_kind Wine prefix in $prefix" \
    "$root/tests/wine/wine-prefix.sh" setup "$prefix" "$wine_kind"
}

# windows_path PATH: a Unix path as Wine sees it, on drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
