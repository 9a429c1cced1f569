#!/usr/bin/env bash
# The Wine prefix of a build tree.
#   wine-prefix.sh setup PREFIX LOCALEDIR  creates the prefix once, starts a persistent wineserver
#   wine-prefix.sh teardown PREFIX         shuts the wineserver down
set -euo pipefail
action=$1
prefix=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/wine-env.sh
. "$here/wine-env.sh" "$prefix"

create_prefix() {
  rm -rf "$prefix"
  mkdir -p "$prefix"
  wineboot -i >/dev/null 2>&1
  wineserver -w
  # Without a display, windows can only be created with the null driver.
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  wineserver -w
  # The per-user folders are links into the host's home folder; the tests
  # must never write there, so they become plain folders.
  local link
  for link in "$prefix"/drive_c/users/*/*; do
    if [ -L "$link" ]; then
      rm "$link"
      mkdir "$link"
    fi
  done
  touch "$prefix/.orvane-ready"
}

# The Chinese locale that gives Wine the ANSI code page 936, compiled into
# the build tree so the host's locale setup is left alone.
compile_locale() {
  local dir=$1
  [ -d "$dir/zh_CN.UTF-8" ] && return 0
  mkdir -p "$dir"
  localedef -i zh_CN -f UTF-8 "$dir/zh_CN.UTF-8" >/dev/null 2>&1 || localedef -i zh_CN -f UTF-8 "$dir/zh_CN.UTF-8"
}

case "$action" in
  setup)
    [ -f "$prefix/.orvane-ready" ] || create_prefix
    [ -n "${3:-}" ] && compile_locale "$3"
    wineserver -k 2>/dev/null || true
    wineserver -w
    wineserver -p </dev/null >/dev/null 2>&1
    # The first program starts Wine's service processes; they live as long
    # as the server and must not hold the test runner's pipes.
    wine cmd /c exit </dev/null >/dev/null 2>&1
    ;;
  teardown)
    wineserver -k 2>/dev/null || true
    wineserver -w
    ;;
  *)
    echo "usage: $0 setup|teardown PREFIX [LOCALEDIR]" >&2
    exit 2
    ;;
esac
