# shellcheck shell=bash
# Sourced by the release tests: a throwaway publisher, made for one run.
#   make_signer FOLDER NAME  FOLDER/NAME.pem, a self-signed certificate;
#                            FOLDER/NAME.key, its key in PEM; FOLDER/NAME.p12,
#                            both in PKCS#12 under $signer_password
signer_password=throwaway-password

make_signer() {
  local base=$1/$2
  openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=Throwaway $2" \
    -keyout "$base.key" -out "$base.pem" 2>/dev/null
  openssl pkcs12 -export -inkey "$base.key" -in "$base.pem" -out "$base.p12" -passout "pass:$signer_password"
}
