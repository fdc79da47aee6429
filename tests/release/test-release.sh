#!/usr/bin/env bash
# A release as a user checks it, from the sources of this checkout:
#   tests/release/test-release.sh
# - tools/release.sh, run in two copies of the sources in folders of
#   different names, one after the other, gives the same bytes in every file
#   of the release and in every program of both architectures;
# - its SHA256SUMS passes `sha256sum -c`;
# - with a code-signing certificate of a throwaway authority, every program
#   of both architectures, the installer and the uninstaller it carries are
#   signed and verify against that authority, and two signed releases are
#   again the same bytes.
# The copies hold the checkout's files as they are (committed or not), with
# the time of its last commit.
set -euo pipefail
cd "$(dirname "$0")/../.."
source=$PWD
work=$(mktemp -d "${TMPDIR:-/tmp}/release-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

copy_sources() {
  mkdir -p "$1"
  git -C "$source" ls-files -z --cached --others --exclude-standard |
    (cd "$source" && tar --null -T - -cf - 2>/dev/null) | tar -xf - -C "$1"
}
# Every file of a release: the packages, the checksums and the staged programs.
release_files() {
  (cd "$1" && find release build/release/stage -type f -name '*.scr' -o -type f -path 'release/*') | LC_ALL=C sort
}
same_files() {
  local what=$1 first=$2 second=$3 file
  [ "$(release_files "$first")" = "$(release_files "$second")" ] || fail "$what: the two releases hold different files"
  while read -r file; do
    if cmp -s "$first/$file" "$second/$file"; then
      echo "same   $(sha256sum <"$first/$file" | cut -c1-64)  $file"
    else
      fail "$what: $file differs between the two builds"
    fi
  done < <(release_files "$first")
}

first=$work/first/Savers
second=$work/second/another-checkout-of-the-savers
copy_sources "$first"
copy_sources "$second"

echo "== Two unsigned releases, one after the other"
(cd "$first" && tools/release.sh) >"$work/first.log" 2>&1 || { tail -40 "$work/first.log"; fail "the first release build"; exit 1; }
(cd "$second" && tools/release.sh) >"$work/second.log" 2>&1 || { tail -40 "$work/second.log"; fail "the second release build"; exit 1; }
same_files unsigned "$first" "$second"
(cd "$second/release" && sha256sum -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS"

echo "== A throwaway certificate authority and code-signing certificate"
ca=$work/ca
mkdir -p "$ca"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Savers Test Authority" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
  -keyout "$ca/authority.key" -out "$ca/authority.pem" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=Savers Test Publisher" \
  -keyout "$ca/signer.key" -out "$ca/signer.csr" 2>/dev/null
printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >"$ca/signer.ext"
openssl x509 -req -days 2 -in "$ca/signer.csr" -CA "$ca/authority.pem" -CAkey "$ca/authority.key" \
  -CAcreateserial -extfile "$ca/signer.ext" -out "$ca/signer.pem" 2>/dev/null
password="throwaway $RANDOM$RANDOM"
pfx_password=$password openssl pkcs12 -export -inkey "$ca/signer.key" -in "$ca/signer.pem" \
  -out "$ca/signer.pfx" -passout env:pfx_password

echo "== Two signed releases"
for checkout in "$first" "$second"; do
  (cd "$checkout" && SIGN_PFX="$ca/signer.pfx" SIGN_PASSWORD="$password" tools/release.sh) >"$work/signed.log" 2>&1 ||
    { tail -40 "$work/signed.log"; fail "a signed release build"; exit 1; }
  ! grep -qF "$password" "$work/signed.log" || fail "the signing password was printed"
done
same_files signed "$first" "$second"

verify() {
  if osslsigncode verify -CAfile "$ca/authority.pem" -in "$1" 2>&1 | grep -q '^Signature verification: ok'; then
    echo "signed $2"
  else
    fail "$2 is not signed by the test authority"
  fi
}
unpacked=$work/unpacked
mkdir -p "$unpacked"
# The installer holds each program twice, 32-bit and 64-bit under one name:
# 7-Zip keeps both (-aou).
(cd "$unpacked" && unzip -q "$first"/release/*.zip && 7z x -aou -oinstaller "$first"/release/*-Setup.exe </dev/null >/dev/null)
for program in "$unpacked"/32-bit/*.scr "$unpacked"/64-bit/*.scr; do
  verify "$program" "${program#"$unpacked"/}"
done
verify "$first"/release/*-Setup.exe "the installer"
uninstaller=$(find "$unpacked/installer" -iname 'Uninstall.exe' | head -n1)
if [ -n "$uninstaller" ]; then verify "$uninstaller" "the uninstaller in the installer"; else fail "no uninstaller in the installer"; fi
while read -r program; do
  verify "$program" "the installer's ${program#"$unpacked/installer/"}"
done < <(find "$unpacked/installer" -iname '*.scr' | LC_ALL=C sort)

if [ "$failures" -ne 0 ]; then
  echo "release: $failures failed"
  exit 1
fi
echo "release: reproducible, checksums and signatures checked"
