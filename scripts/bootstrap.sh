#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine, as root,
# for the architecture under test (ORVANE_ARCH, chosen as scripts/lib/arch.sh
# says when unset). Quick and silent when everything is already there.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=scripts/lib/steps.sh
. "$root/scripts/lib/steps.sh"
# shellcheck source=scripts/lib/arch.sh
. "$root/scripts/lib/arch.sh"
[ -n "${ORVANE_ARCH:-}" ] || choose_arch

TINYXML_SRC=${TINYXML_SRC:-/usr/local/src/orvane-deps/tinyxml}
SOURCES_FILE=/etc/apt/sources.list.d/orvane-deb-src.sources

need_root() {
  if [ "$(id -u)" != 0 ]; then
    echo "bootstrap: run as root (it installs Debian packages)" >&2
    exit 1
  fi
}

# The shipped uninstall.exe is i686 and is built on every host, and so is
# the installer around it (nsis). osslsigncode and openssl sign a release and
# check signatures, the system's trusted roots (ca-certificates) among what a
# signature leads to.
packages=(patch cmake ninja-build googletest locales dpkg-dev nsis osslsigncode openssl ca-certificates
  g++-mingw-w64-i686-win32 gcc-mingw-w64-i686-win32 binutils-mingw-w64-i686 mingw-w64-i686-dev)
if [ "$ORVANE_ARCH" = i686 ]; then
  # 32-bit Wine for the tests, and 64-bit Wine for the end-to-end run of
  # the 32-bit build in a 64-bit prefix.
  packages+=(wine wine32:i386 wine64)
else
  packages+=(g++-mingw-w64-x86-64-win32 gcc-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64
    mingw-w64-x86-64-dev wine wine64)
fi

missing_packages() {
  local p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || echo "$p"
  done
}

apt_updated=0
apt_update_once() {
  [ "$apt_updated" = 1 ] && return 0
  step apt-update "apt-get update" apt-get update
  apt_updated=1
}

install_packages() {
  local missing
  missing=$(missing_packages | tr '\n' ' ')
  [ -z "$missing" ] && return 0
  need_root
  if [ "$ORVANE_ARCH" = i686 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
    apt_updated=0
  fi
  apt_update_once
  # shellcheck disable=SC2086
  step apt-install "installing $(wc -w <<<"$missing") packages: $missing" \
    env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
}

# The source-package entries come from the machine's own package entries,
# so the project names no package host and no release.
write_source_entries() {
  local entries
  entries=$("$root/scripts/deb-src-entries.sh")
  if [ -z "$entries" ]; then
    echo "bootstrap: no usable 'deb' entry in /etc/apt/sources.list or /etc/apt/sources.list.d/ to derive a 'deb-src' entry from" >&2
    exit 1
  fi
  if [ ! -f "$SOURCES_FILE" ] || [ "$entries" != "$(cat "$SOURCES_FILE")" ]; then
    printf '%s\n' "$entries" >"$SOURCES_FILE"
    apt_updated=0
  fi
}

unpack_tinyxml() {
  local work dir
  work=$(mktemp -d)
  (cd "$work" && apt-get source tinyxml) || return 1
  dir=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'tinyxml-*' | head -n 1)
  [ -f "$dir/tinyxml.cpp" ] || { echo "tinyxml source not unpacked"; return 1; }
  # Debian's packaging forces the STL interface on every user of the header;
  # we build and use the plain interface, so only that patch is taken back.
  # The security patches stay applied.
  (cd "$dir" && patch -R -p1 <debian/patches/enforce-use-stl.patch) || return 1
  mkdir -p "$(dirname "$TINYXML_SRC")" && rm -rf "$TINYXML_SRC" && mv "$dir" "$TINYXML_SRC" || return 1
  rm -rf "$work"
}

# TinyXML comes from Debian's source package so that Debian's patches are in
# it; the build tree compiles it for the target.
fetch_tinyxml_source() {
  [ -f "$TINYXML_SRC/tinyxml.cpp" ] && return 0
  need_root
  write_source_entries
  apt_update_once
  step tinyxml-source "fetching and unpacking the TinyXML source" unpack_tinyxml
}

install_packages
fetch_tinyxml_source
