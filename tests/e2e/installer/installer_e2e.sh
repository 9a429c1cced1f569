#!/usr/bin/env bash
# The installer's end-to-end run:
#   installer_e2e.sh ARCH BUILD_PREFIX WORK KIND DRIVER UNINSTALL.exe MAIN.exe CONF.dll WRITE_RES.exe
# Builds lumetra-setup.exe into WORK, and a twin that sees a standard user
# (packaging/make-installer.sh, with WRITE_RES.exe run in BUILD_PREFIX).
# Then DRIVER installs and removes the product in a fresh prefix of KIND
# (win32 or win64), WORK/prefix-KIND; a failed run keeps it for a look.
# The installer is a 32-bit program: a tree of another ARCH, made for hosts
# that cannot run 32-bit code, only builds it and ends with 77 (skipped).
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
bed="$root/tests/wine"
arch=$1 build_prefix=$2 work=$3 kind=$4 driver=$5
shift 5

setup="$work/lumetra-setup.exe"
as_user="$work/lumetra-setup-as-user.exe"
"$root/packaging/make-installer.sh" "$build_prefix" "$setup" "$@"
"$root/packaging/make-installer.sh" "$build_prefix" "$as_user" "$@" -DACCOUNT_TYPE_FOR_TEST=User
if [ "$arch" != i686 ]; then
  echo "Built $setup; skipped installing and removing it: it is a 32-bit program, and this $arch tree is for hosts that cannot run 32-bit code."
  exit 77
fi

prefix="$work/prefix-$kind"
"$bed/wine-prefix.sh" teardown "$prefix"
rm -rf "$prefix" "$prefix.log"
trap '"$bed/wine-prefix.sh" teardown "$prefix"' EXIT
"$bed/wine-prefix.sh" setup "$prefix" "$kind"
ORVANE_SETUP_EXE=$setup ORVANE_SETUP_AS_USER_EXE=$as_user "$bed/wine-run.sh" "$prefix" "$driver"
"$bed/wine-prefix.sh" teardown "$prefix"
rm -rf "$prefix" "$prefix.log"
