#!/usr/bin/env bash
# Checks the headers of the built uninstall.exe: a 32-bit PE of the GUI
# subsystem that imports nothing but Windows system DLLs.
set -euo pipefail
exe=$1
headers=$(i686-w64-mingw32-objdump -p "$exe")
fail() { echo "FAIL: $*" >&2; exit 1; }

grep -q 'Magic[[:space:]]*010b' <<<"$headers" || fail "not a 32-bit PE"
grep -q 'Subsystem[[:space:]]*00000002' <<<"$headers" || fail "not the GUI subsystem"
allowed='^(advapi32|comctl32|gdi32|gdiplus|kernel32|msvcrt|ole32|oleaut32|shell32|shlwapi|user32|version|msimg32)\.dll$'
while read -r dll; do
  lower=$(tr '[:upper:]' '[:lower:]' <<<"$dll")
  [[ $lower =~ $allowed ]] || fail "imports $dll"
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
echo "uninstall.exe: PE32, GUI subsystem, system DLLs only"
