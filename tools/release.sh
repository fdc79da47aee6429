#!/usr/bin/env bash
# Makes the packages of a release from a clean clone:
#   tools/release.sh
# gives release/VostikScreenSavers-<version>-Setup.exe (the installer, both
# architectures) and release/VostikScreenSavers-<version>.zip (32-bit/, 64-bit/
# and INSTALL.txt), the version being the one in project() of CMakeLists.txt.
# The programs are built with release flags, stripped, and checked to import
# nothing but system DLLs, in build/release (the test builds in build/win32 and
# build/win64 are left alone). It is CMake's workflow preset "release", after
# installing what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --workflow --preset release
echo
ls -l release/VostikScreenSavers-*
