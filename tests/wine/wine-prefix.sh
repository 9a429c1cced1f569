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

# The locales that give Wine the ANSI code pages 936 (Chinese) and 1252
# with the console code page 850 (Western European), compiled into the
# build tree so the host's locale setup is left alone.
compile_locale() {
  local dir=$1 locale
  mkdir -p "$dir"
  for locale in zh_CN de_DE; do
    [ -d "$dir/$locale.UTF-8" ] && continue
    localedef -i $locale -f UTF-8 "$dir/$locale.UTF-8" >/dev/null 2>&1 || localedef -i $locale -f UTF-8 "$dir/$locale.UTF-8"
  done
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
