# shellcheck shell=bash
# Sourced by the scripts that build, which set $root to the checkout:
# configures a build tree.
#
# CMake keeps the compiler a tree was first configured with, whatever the
# toolchain file says later: a tree configured before the toolchain files
# last changed is configured afresh. configure TREE TOOLCHAIN [ARGS...]
configure() {
  local tree=$1 toolchain=$2 fresh=()
  shift 2
  if [ -f "$tree/CMakeCache.txt" ] && [ -n "$(find "$root/cmake" -name 'mingw*.cmake' -newer "$tree/CMakeCache.txt")" ]; then
    fresh=(--fresh)
  fi
  cmake "${fresh[@]}" -S "$root" -B "$tree" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain" \
    -DCMAKE_BUILD_TYPE=Release "$@"
}
