# Sourced by the Wine test-bed scripts: the environment of every Wine
# process the tests start. $1 is the prefix folder, $2 its kind, win32 or
# win64 (read back from the prefix when omitted).
#
# The loader and the server are named by path: the wine, wineboot and
# wineserver wrappers pick the 32-bit loader whenever it is installed, and a
# host that cannot run 32-bit code then fails. A win64 prefix also runs
# 32-bit programs, through the 32-bit loader, where the host allows it.
export WINEPREFIX="$1"
ORVANE_WINE_KIND=${2:-$(cat "$1/.orvane-kind" 2>/dev/null || true)}
case "$ORVANE_WINE_KIND" in
  win32)
    ORVANE_WINE=/usr/lib/wine/wine
    export WINESERVER=/usr/lib/wine/wineserver32
    ;;
  win64)
    ORVANE_WINE=/usr/lib/wine/wine64
    export WINESERVER=/usr/lib/wine/wineserver64
    ;;
  *)
    echo "wine-env: prefix kind must be win32 or win64, not '$ORVANE_WINE_KIND' ($1)" >&2
    exit 2
    ;;
esac
export WINEARCH=$ORVANE_WINE_KIND
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs, no display. No debugger either: a
# program that crashes ends at once, instead of waiting in the debugger
# until the test's time-out. No menu builder: it mirrors every shortcut made
# on a desktop or in a Start menu into the host's home folder.
# ORVANE_WINE_DLL_OVERRIDES adds overrides of a test's own.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe,winemenubuilder.exe=d${ORVANE_WINE_DLL_OVERRIDES:+;$ORVANE_WINE_DLL_OVERRIDES}"
unset DISPLAY WAYLAND_DISPLAY
