#!/usr/bin/env bash
# Builds the installer from the files of an installation:
#   make-installer.sh PREFIX OUT.exe UNINSTALL.exe MAIN.exe CONF.dll WRITE_RES.exe [MAKENSIS_OPTION...]
# MAIN.exe and CONF.dll are installed as orvane.exe and orvaneconf.dll.
# WRITE_RES.exe writes the res folder; it runs in PREFIX, a Wine prefix of
# tests/wine/wine-prefix.sh. makensis's warnings are errors.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
if [ $# -lt 6 ]; then
  echo "usage: $0 PREFIX OUT.exe UNINSTALL.exe MAIN.exe CONF.dll WRITE_RES.exe [MAKENSIS_OPTION...]" >&2
  exit 2
fi
prefix=$(realpath -m -- "$1")
out=$(realpath -m -- "$2")
uninstaller=$3 main=$4 conf=$5 writer=$(realpath -m -- "$6")
shift 6

stage=$(mktemp -d /tmp/lumetra-stage.XXXXXX)
trap 'rm -rf "$stage"' EXIT
cp -- "$uninstaller" "$stage/uninstall.exe"
cp -- "$main" "$stage/orvane.exe"
cp -- "$conf" "$stage/orvaneconf.dll"
printf '[main]\r\n' >"$stage/orvane.ini"
res="Z:${stage//\//\\}\\res"
"$root/tests/wine/wine-run.sh" "$prefix" "$writer" "$res"

mkdir -p -- "$(dirname "$out")"
makensis -WX -V2 -DSTAGE="$stage" -DOUTFILE="$out" "$@" "$here/nsis/lumetra.nsi"
