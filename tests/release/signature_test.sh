#!/usr/bin/env bash
# Signs a built uninstall.exe as scripts/release.sh does, with throwaway
# certificates, and reads the result back:
#   signature_test.sh EXE ARCH VERSION SIGNED_COPY [LARGEST]
# With a PEM key and with a PKCS#12 file under a password: the signature
# verifies against its certificate and not against another one, taking it
# off gives back the unsigned bytes exactly, and the signed file passes the
# static check, with LARGEST as its bound when given (the shipped file's
# bound; another architecture's twin has none). SIGNED_COPY receives the file
# signed with the PEM key, for the end-to-end run.
set -euo pipefail
exe=$1
arch=$2
version=$3
signed_copy=$4
largest=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/lib/signing.sh
. "$here/../../scripts/lib/signing.sh"
# shellcheck source=tests/release/throwaway_signer.sh
. "$here/throwaway_signer.sh"
fail() { echo "FAIL: $exe, $key key: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make_signer "$work" publisher
make_signer "$work" stranger
export ORVANE_SIGN_CERT=$work/publisher.pem

for key in pem p12; do
  signed=$work/signed-$key.exe
  if [ "$key" = pem ]; then
    export ORVANE_SIGN_KEY=$work/publisher.key
    unset ORVANE_SIGN_PASSWORD
  else
    export ORVANE_SIGN_KEY=$work/publisher.p12 ORVANE_SIGN_PASSWORD=$signer_password
  fi
  sign_program "$exe" "$signed" "Signature test" >"$work/sign.log" 2>&1 || { cat "$work/sign.log" >&2; fail "not signed"; }
  verify_signature "$signed" >"$work/verify.log" 2>&1 || { cat "$work/verify.log" >&2; fail "not verified"; }
  if ORVANE_SIGN_CERT=$work/stranger.pem verify_signature "$signed" >/dev/null 2>&1; then
    fail "verified against another publisher's certificate"
  fi
  osslsigncode remove-signature -in "$signed" -out "$work/unsigned-$key.exe" >/dev/null
  cmp "$exe" "$work/unsigned-$key.exe" || fail "the signature taken off leaves other bytes than the unsigned file"
  "$here/../e2e/uninstall/check_executable.sh" "$signed" "$arch" "$version" "$largest"
done
mkdir -p "$(dirname "$signed_copy")"
cp "$work/signed-pem.exe" "$signed_copy"
echo "$exe: signed with a PEM key and with PKCS#12, verified, and given back unchanged without the signature"
