#!/usr/bin/env bash
# Reads a built uninstall.exe without running it:
#   check_executable.sh EXE i686|x86_64 [LARGEST_SIZE]
# a PE of the given architecture, GUI subsystem, importing nothing but
# Windows system DLLs, with its manifest (administrator rights, common
# controls 6 of its own architecture) and its version block; and, when
# LARGEST_SIZE is given, no larger than that many bytes.
set -euo pipefail
exe=$1
arch=$2
largest=${3:-}
fail() { echo "FAIL: $exe: $*" >&2; exit 1; }
case "$arch" in
  i686) magic=010b kind=PE32 assembly=x86 ;;
  x86_64) magic=020b kind=PE32+ assembly=amd64 ;;
  *) fail "unknown architecture $arch" ;;
esac
[ -f "$exe" ] || fail "missing"
size=$(stat -c %s "$exe")
if [ -n "$largest" ] && [ "$size" -gt "$largest" ]; then
  fail "$size bytes, more than the bound of $largest"
fi
headers=$("$arch-w64-mingw32-objdump" -p "$exe")
resources=$("$arch-w64-mingw32-windres" -i "$exe" -O rc)

grep -q "Magic[[:space:]]*$magic" <<<"$headers" || fail "not $kind"
grep -q 'Subsystem[[:space:]]*00000002' <<<"$headers" || fail "not the GUI subsystem"
allowed='^(advapi32|comctl32|gdi32|gdiplus|kernel32|msvcrt|ole32|oleaut32|shell32|shlwapi|user32|version|msimg32)\.dll$'
while read -r dll; do
  lower=$(tr '[:upper:]' '[:lower:]' <<<"$dll")
  [[ $lower =~ $allowed ]] || fail "imports $dll"
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")

# windres writes the manifest as a string resource with doubled quotes.
for want in 'level=""requireAdministrator"" uiAccess=""false""' \
  'name=""Microsoft.Windows.Common-Controls"" version=""6.0.0.0""' \
  "processorArchitecture=\"\"$assembly\"\"" \
  '>true</longPathAware>' \
  'FILEVERSION 2, 2, 0, 1132' 'PRODUCTVERSION 2, 2, 0, 1132' 'BLOCK "000004B0"' \
  'VALUE "FileVersion", "2.2.0.1132"' 'VALUE "ProductVersion", "2.2.0.1132"' \
  'VALUE "InternalName", "uninstall"' 'VALUE "OriginalFilename", "uninstall.exe"'; do
  grep -qF "$want" <<<"$resources" || fail "resources lack: $want"
done
echo "$exe: $kind, GUI subsystem, system DLLs only, manifest and version block in place, $size bytes${largest:+ (at most $largest)}"
