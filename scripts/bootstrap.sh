#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine, as root.
# Quick and silent when everything is already there.
set -euo pipefail

TINYXML_SRC=${TINYXML_SRC:-/usr/local/src/orvane-deps/tinyxml}
SOURCES_FILE=/etc/apt/sources.list.d/orvane-deb-src.sources

need_root() {
  if [ "$(id -u)" != 0 ]; then
    echo "bootstrap: run as root (it installs Debian packages)" >&2
    exit 1
  fi
}

packages=(patch cmake ninja-build g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  mingw-w64-i686-dev wine wine32:i386 googletest locales dpkg-dev)

missing_packages() {
  local p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || echo "$p"
  done
}

apt_updated=0
apt_update_once() {
  if [ "$apt_updated" = 0 ]; then
    apt-get update -q >/dev/null
    apt_updated=1
  fi
}

install_packages() {
  local missing
  missing=$(missing_packages)
  [ -z "$missing" ] && return 0
  need_root
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  apt_update_once
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing >/dev/null
}

# TinyXML comes from Debian's source package so that Debian's patches are in
# it; the build tree compiles it for the target.
fetch_tinyxml_source() {
  [ -f "$TINYXML_SRC/tinyxml.cpp" ] && return 0
  need_root
  if [ ! -f "$SOURCES_FILE" ]; then
    cat >"$SOURCES_FILE" <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    apt_updated=0
  fi
  apt_update_once
  local work
  work=$(mktemp -d)
  (cd "$work" && apt-get source -q tinyxml >/dev/null 2>&1)
  local dir
  dir=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'tinyxml-*' | head -n 1)
  [ -f "$dir/tinyxml.cpp" ] || { echo "bootstrap: tinyxml source not unpacked" >&2; exit 1; }
  # Debian's packaging forces the STL interface on every user of the header;
  # we build and use the plain interface, so only that patch is taken back.
  # The security patches stay applied.
  (cd "$dir" && patch -R -p1 -s <debian/patches/enforce-use-stl.patch)
  mkdir -p "$(dirname "$TINYXML_SRC")"
  rm -rf "$TINYXML_SRC"
  mv "$dir" "$TINYXML_SRC"
  rm -rf "$work"
}

install_packages
fetch_tinyxml_source
