#!/usr/bin/env bash
# Signs Windows programs in place with Authenticode, SHA-256:
#   SIGN_PFX=cert.pfx SIGN_PASSWORD=... [SIGN_TIMESTAMP_URL=...] tools/sign.sh FILE...
# SIGN_PFX is a PKCS#12 file holding the code-signing certificate and its
# key, SIGN_PASSWORD its password (handed to osslsigncode on its standard
# input, never on a command line). With SIGN_TIMESTAMP_URL the signature is
# time-stamped by that server; without it the signing time is
# SOURCE_DATE_EPOCH when set, so that signing the same file with the same
# certificate gives the same bytes.
set -euo pipefail
: "${SIGN_PFX:?sign.sh: SIGN_PFX names no certificate}"
[ -r "$SIGN_PFX" ] || { echo "sign.sh: cannot read the certificate file named by SIGN_PFX" >&2; exit 1; }
[ -n "${SIGN_PASSWORD+set}" ] || { echo "sign.sh: SIGN_PASSWORD is not set" >&2; exit 1; }

options=(-pkcs12 "$SIGN_PFX" -readpass - -h sha256 -n "Vostik Screen Savers")
if [ -n "${SIGN_TIMESTAMP_URL:-}" ]; then
  options+=(-ts "$SIGN_TIMESTAMP_URL")
elif [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  options+=(-time "$SOURCE_DATE_EPOCH")
fi
for file in "$@"; do
  signed="$file.signed"
  rm -f "$signed"
  if ! printf '%s' "$SIGN_PASSWORD" | osslsigncode sign "${options[@]}" -in "$file" -out "$signed" >/dev/null; then
    rm -f "$signed"
    echo "sign.sh: could not sign $file" >&2
    exit 1
  fi
  mv "$signed" "$file"
  echo "Signed $(basename "$file")"
done
