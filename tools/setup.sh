#!/usr/bin/env bash
# Installs what building and testing the savers needs on a Debian machine:
# MinGW-w64 cross compilers, Wine (64-bit and 32-bit), a virtual X display and
# a nested one with two monitors, input and screenshot tools, the dialogs'
# faces (Wine's own Tahoma and Marlett with Windows' metrics, and
# IPA Gothic for the Japanese ones), NSIS, zip and unzip for the packages,
# osslsigncode, openssl and 7-Zip for signing them and checking the
# signatures, and libwebp's tools for the gallery.
# Idempotent: returns at once when everything is already there.
set -euo pipefail

packages=(
  cmake ninja-build googletest
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64
  wine wine64 wine32:i386
  xvfb xserver-xephyr xdotool imagemagick x11-utils fonts-ipafont-gothic fonts-wine
  clang libclang-rt-14-dev
  nsis unzip zip osslsigncode openssl p7zip-full webp
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
