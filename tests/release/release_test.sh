#!/usr/bin/env bash
# Makes releases with scripts/release.sh from copies of the source, as from
# fresh clones:
#   release_test.sh reproducible WORK SHIPPED VERSION
#     Two copies in differently named folders, released without a
#     certificate: each ends with 0 and one line saying the file is
#     unsigned, and the two releases are the same bytes. SHA256SUMS matches
#     the release, the file's debug link finds its symbols, BUILDINFO names
#     the version, and the released file is SHIPPED, the one the other tests
#     ran.
#   release_test.sh signed WORK
#     The first copy released again with a throwaway certificate: the
#     signature verifies, SHA256SUMS matches the signed file, and taking the
#     signature off gives back the unsigned release. A certificate without
#     its key ends the script before anything is built or replaced.
set -euo pipefail
mode=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
source_root=$(cd "$here/../.." && pwd)
first=$work/first
second=$work/the-second-copy-of-the-source
fail() { echo "FAIL: $*" >&2; exit 1; }

# copy_source FOLDER: the files of the checkout, tracked or not, without
# what git ignores (build trees, releases).
copy_source() {
  rm -rf "$1"
  mkdir -p "$1"
  (cd "$source_root" && git ls-files -z --cached --others --exclude-standard |
    xargs -0 cp --parents --no-dereference -t "$1")
}

# release FOLDER LOG [VAR=VALUE...]: release.sh in the copy at FOLDER, with
# no signing or folder settings but those given.
release() {
  local folder=$1 log=$2
  shift 2
  env -u ORVANE_SIGN_CERT -u ORVANE_SIGN_KEY -u ORVANE_SIGN_PASSWORD -u ORVANE_SIGN_TIMESTAMP_URL \
    -u BUILD_DIR -u ORVANE_DIST_DIR -u ORVANE_LOG_DIR "$@" bash "$folder/scripts/release.sh" >"$log" 2>&1
}

checksums_match() { (cd "$1" && sha256sum --quiet -c SHA256SUMS) || fail "$1: SHA256SUMS does not match"; }

# The debug link holds the symbols file's name, padded to 4 bytes, and the
# CRC-32 of its contents, the one gzip writes too.
check_debug_link() {
  local dist=$1 size offset link name crc
  read -r size offset < <(i686-w64-mingw32-objdump -h "$dist/uninstall.exe" | awk '$2 == ".gnu_debuglink" { print $3, $6 }') || true
  [ -n "$size" ] || fail "$dist: uninstall.exe has no debug link"
  link=$(tail -c +$((0x$offset + 1)) "$dist/uninstall.exe" | head -c $((0x$size)) | od -An -v -tx1 | tr -d ' \n')
  name=$(printf 'uninstall.exe.debug' | od -An -v -tx1 | tr -d ' \n')
  crc=$(gzip -c "$dist/uninstall.exe.debug" | tail -c 8 | head -c 4 | od -An -v -tx1 | tr -d ' \n')
  [ "$link" = "${name}00${crc}" ] || fail "$dist: debug link $link, not to uninstall.exe.debug with CRC $crc"
  [ "$(i686-w64-mingw32-nm "$dist/uninstall.exe.debug" | grep -c ' T _ProcessEntry$')" = 1 ] ||
    fail "$dist: no symbols in uninstall.exe.debug"
}

reproducible() {
  local shipped=$1 version=$2 copy file
  for copy in "$first" "$second"; do
    copy_source "$copy"
    release "$copy" "$copy.log" || { cat "$copy.log" >&2; fail "release.sh in $copy ended with an error"; }
    [ "$(grep -c 'is not signed' "$copy.log")" = 1 ] || fail "$copy.log: no single line saying the file is unsigned"
  done
  for file in uninstall.exe uninstall.exe.debug BUILDINFO SHA256SUMS; do
    cmp "$first/dist/$file" "$second/dist/$file" || fail "$file differs between the two copies"
  done
  checksums_match "$first/dist"
  check_debug_link "$first/dist"
  grep -qx "version: $version" "$first/dist/BUILDINFO" || fail "BUILDINFO does not name version $version"
  grep -qx "signed: no" "$first/dist/BUILDINFO" || fail "BUILDINFO does not say the file is unsigned"
  cmp "$first/dist/uninstall.exe" "$shipped" || fail "the released file is not $shipped"
  echo "Two copies of the source released the same bytes:"
  cat "$first/dist/SHA256SUMS"
}

signed() {
  local signer=$work/signer
  # shellcheck source=tests/release/throwaway_signer.sh
  . "$here/throwaway_signer.sh"
  rm -rf "$signer" "$work/unsigned"
  mkdir -p "$signer"
  make_signer "$signer" publisher
  cp -r "$first/dist" "$work/unsigned"

  if release "$first" "$work/half.log" ORVANE_SIGN_CERT="$signer/publisher.pem"; then
    fail "a certificate without its key was taken"
  fi
  cmp "$first/dist/uninstall.exe" "$work/unsigned/uninstall.exe" || fail "a refused release replaced the one before"

  release "$first" "$work/signed.log" ORVANE_SIGN_CERT="$signer/publisher.pem" ORVANE_SIGN_KEY="$signer/publisher.key" ||
    { cat "$work/signed.log" >&2; fail "the signed release ended with an error"; }
  ! grep -q 'is not signed' "$work/signed.log" || fail "a signed release says it is unsigned"
  checksums_match "$first/dist"
  grep -q "^signed: SHA-256" "$first/dist/BUILDINFO" || fail "BUILDINFO does not say the file is signed"
  osslsigncode verify -CAfile "$signer/publisher.pem" -in "$first/dist/uninstall.exe" >/dev/null ||
    fail "the released signature does not verify"
  osslsigncode remove-signature -in "$first/dist/uninstall.exe" -out "$work/unsigned/removed.exe" >/dev/null
  cmp "$work/unsigned/removed.exe" "$work/unsigned/uninstall.exe" || fail "the signed release is not the unsigned one signed"
  echo "The signed release verifies, and without its signature it is the unsigned release."
}

case "$mode" in
  reproducible) reproducible "$3" "$4" ;;
  signed) signed ;;
  *) fail "unknown mode $mode" ;;
esac
