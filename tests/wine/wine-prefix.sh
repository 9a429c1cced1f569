#!/usr/bin/env bash
# The Wine prefix of a build tree.
#   wine-prefix.sh setup PREFIX KIND [LOCALEDIR]  creates the prefix once (KIND win32 or win64),
#                                                 starts a persistent wineserver
#   wine-prefix.sh teardown PREFIX                shuts the wineserver down
set -euo pipefail
action=$1
prefix=$2
here=$(cd "$(dirname "$0")" && pwd)
# A prefix that was never made has no server to shut down.
[ "$action" = teardown ] && [ ! -f "$prefix/.orvane-kind" ] && exit 0
# shellcheck source=tests/wine/wine-env.sh
. "$here/wine-env.sh" "$prefix" "${3:-}"

# Wine's own messages go to a log beside the prefix; when the prefix cannot
# be made they are shown, with the loader that was used.
setup_log="$prefix.log"
wine_step() {
  "$@" >>"$setup_log" 2>&1 </dev/null && return 0
  local rc=$?
  {
    echo "wine-prefix: '$*' failed with exit code $rc for a $ORVANE_WINE_KIND prefix (loader $ORVANE_WINE)."
    echo "Last lines of $setup_log:"
    tail -n 20 "$setup_log" | sed 's/^/  | /'
  } >&2
  exit "$rc"
}

create_prefix() {
  rm -rf "$prefix"
  mkdir -p "$prefix"
  : >"$setup_log"
  wine_step "$ORVANE_WINE" wineboot -i
  wine_step "$WINESERVER" -w
  # Without a display, windows can only be created with the null driver.
  wine_step "$ORVANE_WINE" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f
  wine_step "$WINESERVER" -w
  # The per-user folders are links into the host's home folder; the tests
  # must never write there, so they become plain folders.
  local link
  for link in "$prefix"/drive_c/users/*/*; do
    if [ -L "$link" ]; then
      rm "$link"
      mkdir "$link"
    fi
  done
  echo "$ORVANE_WINE_KIND" >"$prefix/.orvane-kind"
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
    if [ "$(cat "$prefix/.orvane-kind" 2>/dev/null)" != "$ORVANE_WINE_KIND" ]; then
      echo "wine-prefix: creating a $ORVANE_WINE_KIND prefix in $prefix (loader $ORVANE_WINE)" >&2
      create_prefix
    fi
    [ -n "${4:-}" ] && compile_locale "$4"
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w
    "$WINESERVER" -p </dev/null >/dev/null 2>&1
    # The first program starts Wine's service processes; they live as long
    # as the server and must not hold the test runner's pipes.
    wine_step "$ORVANE_WINE" cmd /c exit
    ;;
  teardown)
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w
    ;;
  *)
    echo "usage: $0 setup PREFIX win32|win64 [LOCALEDIR] | teardown PREFIX" >&2
    exit 2
    ;;
esac
