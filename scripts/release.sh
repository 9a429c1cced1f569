#!/usr/bin/env bash
# Builds the shipped uninstall.exe in a tree of its own and writes the
# release: the file, signed when a certificate is given (see
# scripts/lib/signing.sh for the variables), its symbols, BUILDINFO and
# SHA256SUMS. The build depends on no folder, user or time, so two clones of
# one commit give the same bytes.
#   BUILD_DIR        the build folder (build/); the tree is BUILD_DIR/release
#   ORVANE_DIST_DIR  where the release is written (dist/)
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd -P)
build=${BUILD_DIR:-$root/build}
tree=$build/release
dist=${ORVANE_DIST_DIR:-$root/dist}
export ORVANE_LOG_DIR=${ORVANE_LOG_DIR:-$build/logs}
# shellcheck source=scripts/lib/steps.sh
. "$root/scripts/lib/steps.sh"
# shellcheck source=scripts/lib/configure.sh
. "$root/scripts/lib/configure.sh"
# shellcheck source=scripts/lib/signing.sh
. "$root/scripts/lib/signing.sh"

check="$root/tests/e2e/uninstall/check_executable.sh"
staging=$tree/dist

build_shipped_file() {
  bash "$root/scripts/bootstrap.sh"
  step release-configure "configuring the release tree" configure "$tree" mingw-i686.cmake -DORVANE_BUILD_TESTS=OFF
  step release-build "building the shipped uninstall.exe" cmake --build "$tree" --target uninstall
  # shellcheck source=cmake/release.env.in
  . "$tree/release.env"
}

# The signature is made on a copy, which replaces the file once it is
# verified and within the bound that allows for it.
sign_shipped_file() {
  local signed=$staging/uninstall.signed.exe description
  description=$("$ORVANE_RC_COMPILER" -i "$staging/uninstall.exe" -O rc |
    sed -n 's/^ *VALUE "FileDescription", "\(.*\)"$/\1/p')
  step release-sign "signing uninstall.exe as \"$description\"" \
    sign_program "$staging/uninstall.exe" "$signed" "$description"
  step release-verify "verifying its signature" verify_signature "$signed"
  step release-check-signed "checking the signed file" \
    "$check" "$signed" i686 "$ORVANE_VERSION" "$ORVANE_SIGNED_EXE_LARGEST"
  mv "$signed" "$staging/uninstall.exe"
}

commit_text() {
  if [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" != "$root" ]; then
    echo "unknown (not a git checkout)"
  elif [ -n "$(git -C "$root" status --porcelain)" ]; then
    echo "$(git -C "$root" rev-parse HEAD) with uncommitted changes"
  else
    git -C "$root" rev-parse HEAD
  fi
}

# build_info SIGNED: no folder, user or time in it, so that it is as
# reproducible as the file.
build_info() {
  echo "version: $ORVANE_VERSION"
  echo "commit: $(commit_text)"
  echo "compiler: $("$ORVANE_CXX_COMPILER" --version | head -n 1)"
  echo "binutils: $("$ORVANE_LINKER" --version | head -n 1)"
  echo "reproducible by: $ORVANE_REPRODUCIBLE_OPTIONS"
  if [ "$1" = yes ]; then
    echo "signed: SHA-256 Authenticode, by $(osslsigncode --version | sed -n '1s/,.*//p')"
  else
    echo "signed: no"
  fi
}

signed=no
if signing_requested; then signed=yes; fi
build_shipped_file
rm -rf "$staging"
mkdir -p "$staging"
cp "$tree/uninstall.exe" "$tree/uninstall.exe.debug" "$staging/"
step release-check "checking uninstall.exe" \
  "$check" "$staging/uninstall.exe" i686 "$ORVANE_VERSION" "$ORVANE_SHIPPED_EXE_LARGEST"
if [ "$signed" = yes ]; then
  sign_shipped_file
else
  echo "uninstall.exe is not signed: ORVANE_SIGN_CERT and ORVANE_SIGN_KEY are not set." >&2
fi
build_info "$signed" >"$staging/BUILDINFO"
(cd "$staging" && sha256sum uninstall.exe uninstall.exe.debug BUILDINFO >SHA256SUMS)
# Only a complete release replaces the one before.
rm -rf "$dist"
mkdir -p "$(dirname "$dist")"
mv "$staging" "$dist"
echo "Release $ORVANE_VERSION in $dist:"
cat "$dist/SHA256SUMS"
