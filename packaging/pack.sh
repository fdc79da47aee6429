#!/usr/bin/env bash
# Makes the installer and the archive from the staged programs:
#   packaging/pack.sh STAGE SETUP.nsi ARCHIVE
# STAGE holds 32-bit/ and 64-bit/ with the five programs each, and
# INSTALL.txt; SETUP.nsi names the installer it makes. The same stage gives
# the same bytes: every staged file takes the time SOURCE_DATE_EPOCH (else
# now) and plain modes, and the archive lists its entries in one order, with
# no owner and no extra times. With SIGN_PFX set (tools/sign.sh), the
# programs are signed before they are packed, and the installer and its
# uninstaller as makensis writes them.
set -euo pipefail
stage=$1 script=$2 archive=$3
tools=$(cd "$(dirname "$0")/../tools" && pwd)
export LC_ALL=C TZ=UTC

programs=("$stage"/32-bit/*.scr "$stage"/64-bit/*.scr)
defines=()
if [ -n "${SIGN_PFX:-}" ]; then
  "$tools/sign.sh" "${programs[@]}"
  defines+=("-DSIGN=$tools/sign.sh")
fi

epoch=${SOURCE_DATE_EPOCH:-$(date +%s)}
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +
find "$stage" -exec touch -h -d "@$epoch" {} +

makensis -V2 -NOCD "${defines[@]}" "$script"

rm -f "$archive"
cd "$stage"
zip -X -q "$archive" 32-bit/ 32-bit/*.scr 64-bit/ 64-bit/*.scr INSTALL.txt
