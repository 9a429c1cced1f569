# shellcheck shell=bash
# Sourced by scripts/release.sh: Authenticode signing of a Windows program
# with osslsigncode, from the publisher's certificate.
#   ORVANE_SIGN_CERT           the certificate in PEM, intermediates after it
#   ORVANE_SIGN_KEY            its private key in PEM, or a PKCS#12 file
#                              (.p12, .pfx) holding both; the certificate
#                              is still given, for the verification
#   ORVANE_SIGN_PASSWORD       the key's password, when it has one
#   ORVANE_SIGN_TIMESTAMP_URL  an RFC 3161 time-stamp server, when wanted

# Yes when both the certificate and the key are given, no when neither is.
# One without the other ends the script: a release meant to be signed must
# not come out unsigned.
signing_requested() {
  local cert=${ORVANE_SIGN_CERT:-} key=${ORVANE_SIGN_KEY:-}
  [ -z "$cert" ] && [ -z "$key" ] && return 1
  if [ -z "$cert" ] || [ -z "$key" ]; then
    echo "ORVANE_SIGN_CERT and ORVANE_SIGN_KEY are given together or not at all" >&2
    exit 2
  fi
  local file
  for file in "$cert" "$key"; do
    [ -r "$file" ] || { echo "cannot read $file" >&2; exit 2; }
  done
}

# sign_program IN OUT DESCRIPTION: an SHA-256 signature naming the program;
# the password goes through standard input, never the command line.
sign_program() {
  local in=$1 out=$2 description=$3 arguments
  # A PEM key is text with a BEGIN line; anything else is taken as PKCS#12.
  if grep -q -- '-----BEGIN' "$ORVANE_SIGN_KEY"; then
    arguments=(-certs "$ORVANE_SIGN_CERT" -key "$ORVANE_SIGN_KEY")
  else
    arguments=(-pkcs12 "$ORVANE_SIGN_KEY")
  fi
  if [ -n "${ORVANE_SIGN_TIMESTAMP_URL:-}" ]; then
    arguments+=(-ts "$ORVANE_SIGN_TIMESTAMP_URL")
  fi
  if [ -n "${ORVANE_SIGN_PASSWORD:-}" ]; then
    arguments+=(-readpass -)
  fi
  # The tool writes no file that is already there.
  rm -f "$out"
  printf '%s' "${ORVANE_SIGN_PASSWORD:-}" |
    osslsigncode sign "${arguments[@]}" -h sha256 -n "$description" -in "$in" -out "$out"
}

# verify_signature FILE: the signature holds and leads to the signing
# certificate itself or to a root the system trusts.
verify_signature() {
  local trusted status=0 system=/etc/ssl/certs/ca-certificates.crt
  trusted=$(mktemp)
  { if [ -r "$system" ]; then cat "$system"; fi; cat "$ORVANE_SIGN_CERT"; } >"$trusted"
  osslsigncode verify -CAfile "$trusted" -in "$1" || status=$?
  rm -f "$trusted"
  return $status
}
