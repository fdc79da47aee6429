#!/usr/bin/env bash
# Makes the packages of a release from a clean clone:
#   tools/release.sh
# gives in release/ VostikScreenSavers-<version>-Setup.exe (the installer,
# both architectures), VostikScreenSavers-<version>.zip (32-bit/, 64-bit/ and
# INSTALL.txt) and SHA256SUMS (for `sha256sum -c`), the version being the one
# in project() of CMakeLists.txt. The programs are built with release flags,
# stripped, and checked to import nothing but system DLLs, in build/release
# (the test builds in build/win32 and build/win64 are left alone). It is
# CMake's workflow preset "release", after installing what is missing.
#
# The same commit gives the same bytes, in any folder and at any time: the
# files' times are the commit's (SOURCE_DATE_EPOCH, which may also be given).
# Signing is off unless a certificate is given in the environment:
#   SIGN_PFX=path/to/cert.pfx SIGN_PASSWORD=... [SIGN_TIMESTAMP_URL=...] tools/release.sh
# signs every program of both architectures before it is packed, then the
# installer and the uninstaller it carries (tools/sign.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) || {
    echo "release.sh: not a git checkout; give the commit's time as SOURCE_DATE_EPOCH" >&2
    exit 1
  }
  if [ -n "$(git status --porcelain --untracked-files=no 2>/dev/null)" ]; then
    echo "release.sh: the checkout has changes that are not committed; the release is not the commit's" >&2
  fi
fi
export SOURCE_DATE_EPOCH
if [ -n "${SIGN_PFX:-}" ]; then
  [ -r "$SIGN_PFX" ] || { echo "release.sh: cannot read the certificate file named by SIGN_PFX" >&2; exit 1; }
  [ -n "${SIGN_PASSWORD+set}" ] || { echo "release.sh: SIGN_PFX is given but SIGN_PASSWORD is not" >&2; exit 1; }
  export SIGN_PFX SIGN_PASSWORD SIGN_TIMESTAMP_URL
fi

rm -rf release
cmake --workflow --preset release
(cd release && LC_ALL=C sha256sum VostikScreenSavers-* >SHA256SUMS)
echo
ls -l release
