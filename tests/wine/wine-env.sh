# Sourced by the Wine test-bed scripts: the environment of every Wine
# process the tests start. $1 is the prefix folder.
export WINEPREFIX="$1"
export WINEARCH=win32
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs, no display.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
