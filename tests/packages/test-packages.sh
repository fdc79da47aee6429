#!/usr/bin/env bash
# The packages as a user meets them, under Wine:
#   test-packages.sh installer win64|win32 INSTALLER VERSION WORKDIR
#     in a fresh prefix of that kind (made in WORKDIR): a blocked program stops
#     the installer with nothing registered; the silent install puts the
#     programs of the prefix's own kind into the real system32 and registers
#     the uninstall entry; an installed saver runs (/s ends on a key, /c shows
#     its dialog); installing again while a saver runs fails and leaves the
#     installation as it was, installing again after it replaces it; the
#     silent uninstall (its QuietUninstallString) leaves nothing of ours and
#     clears the chosen screen saver only when it named one of ours.
#   test-packages.sh archive ARCHIVE VERSION
#     the ZIP holds 32-bit/ and 64-bit/ with the programs of that kind and the
#     install text with Windows line ends.
# Needs a display (tools/with-display). Prints each failed check; exits 1 if any.
set -uo pipefail

programs=(Orvalis Vadi Zari Zephrane Morvex)
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
# expect WHAT ACTUAL EXPECTED
expect() {
  if [ "$2" = "$3" ]; then pass "$1"; else fail "$1: got '$2', expected '$3'"; fi
}
finish() {
  echo "$failures failed checks"
  [ "$failures" -eq 0 ]
  exit
}

# The machine field of a PE file's header: 14c (x86) or 8664 (x64).
pe_machine() {
  local offset
  offset=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tx2 -j$((offset + 4)) -N2 "$1" | tr -d ' ' | sed 's/^0*//'
}

test_archive() {
  local archive=$1 version=$2 work listing expected bits name
  work=$(mktemp -d)
  trap 'rm -rf "$work"' RETURN
  listing=$(unzip -Z1 "$archive" | sort)
  expected=$( (echo 32-bit/; echo 64-bit/; echo INSTALL.txt
               for name in "${programs[@]}"; do echo "32-bit/$name.scr"; echo "64-bit/$name.scr"; done) | sort)
  expect "the archive's listing" "$listing" "$expected"
  unzip -q "$archive" -d "$work"
  for bits in 32 64; do
    local machine=14c
    [ "$bits" = 64 ] && machine=8664
    for name in "${programs[@]}"; do
      [ -f "$work/$bits-bit/$name.scr" ] || continue
      expect "$bits-bit/$name.scr is for its machine" "$(pe_machine "$work/$bits-bit/$name.scr")" "$machine"
    done
  done
  expect "INSTALL.txt has Windows line ends only" \
    "$(grep -c $'\r$' "$work/INSTALL.txt")" "$(wc -l <"$work/INSTALL.txt")"
  expect "INSTALL.txt names the version" "$(head -n1 "$work/INSTALL.txt" | grep -c "version $version")" 1
}

# --- the installer --------------------------------------------------------

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\VostikScreenSavers'
desktop_key='HKCU\Control Panel\Desktop'
product_dir='C:\Program Files\Vostik Screen Savers'

# Wine with the code page of the savers' Windows (932); in the shell itself
# the locale may not exist.
wine() { env LC_ALL=ja_JP.UTF-8 wine "$@"; }

# reg_value KEY NAME [VIEW]: the data of a value as `reg query` prints it;
# fails when there is none.
reg_value() {
  local out
  out=$(wine reg query "$1" /v "$2" ${3:+"$3"} 2>/dev/null | tr -d '\r') || return 1
  printf '%s\n' "$out" | sed -n "s/^    $2    REG_[A-Z_]*    //p"
}
reg_key_exists() { wine reg query "$1" ${2:+"$2"} >/dev/null 2>&1; }

# run_installer: the installer's exit code, as a package manager sees it.
run_installer() { wine "$installer" /S; }

# Starts the installed saver NAME with SWITCH; sets saver_pid.
start_saver() {
  env LC_ALL=ja_JP.UTF-8 "$loader" "C:\\windows\\system32\\$1.scr" "$2" &
  saver_pid=$!
}
# Waits for a visible window of the saver started last: its full-screen
# window (X class "name.scr") for NAME, or a window of the caption CAPTION if
# given. Fails if the saver ends first, or after a minute.
wait_for_window() {
  local -a pattern
  if [ -n "${2:-}" ]; then
    pattern=(--name "^$2\$")
  else
    pattern=(--classname "^$(echo "$1" | tr 'A-Z' 'a-z')\.scr\$")
  fi
  for _ in $(seq 300); do
    xdotool search --onlyvisible "${pattern[@]}" >/dev/null 2>&1 && return 0
    kill -0 "$saver_pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
# Presses KEY until the saver started last has ended (at most a minute);
# its exit code.
end_saver_with_key() {
  local key=$1
  for _ in $(seq 60); do
    xdotool key "$key"
    sleep 1
    kill -0 "$saver_pid" 2>/dev/null || break
  done
  if kill -0 "$saver_pid" 2>/dev/null; then
    kill "$saver_pid"
    return 1
  fi
  wait "$saver_pid"
}

# check_installed WHAT: the programs, the uninstaller and the entry as one
# installation leaves them.
check_installed() {
  local what=$1 name size=0 view_other
  for name in "${programs[@]}"; do
    if [ -f "$sys/$name.scr" ]; then
      expect "$what: system32\\$name.scr is the $bits-bit program" "$(pe_machine "$sys/$name.scr")" "$machine"
      size=$((size + $(stat -c %s "$sys/$name.scr")))
    else
      fail "$what: no $name.scr in system32"
    fi
    if [ "$arch" = win64 ] && [ -e "$prefix/drive_c/windows/syswow64/$name.scr" ]; then
      fail "$what: $name.scr in syswow64"
    fi
  done
  expect "$what: the product folder holds the uninstaller only" \
    "$(ls "$prefix/drive_c/Program Files/Vostik Screen Savers" 2>&1)" Uninstall.exe
  size=$((size + $(stat -c %s "$prefix/drive_c/Program Files/Vostik Screen Savers/Uninstall.exe" 2>/dev/null || echo 0)))

  local -a values=(
    "DisplayName|Vostik Screen Savers"
    "DisplayVersion|$version"
    "Publisher|Vostik"
    "DisplayIcon|$product_dir\\Uninstall.exe,0"
    "InstallLocation|$product_dir"
    "UninstallString|\"$product_dir\\Uninstall.exe\""
    "QuietUninstallString|\"$product_dir\\Uninstall.exe\" /S"
    "EstimatedSize|$(printf '0x%x' $(((size + 1023) / 1024)))"
    "NoModify|0x1"
    "NoRepair|0x1"
  )
  local entry
  for entry in "${values[@]}"; do
    expect "$what: uninstall entry ${entry%%|*}" "$(reg_value "$uninstall_key" "${entry%%|*}" $view)" "${entry#*|}"
  done
  if [ "$arch" = win64 ] && reg_key_exists "$uninstall_key" /reg:32; then
    fail "$what: an uninstall entry in the 32-bit view too"
  fi
}

check_nothing_left() {
  local what=$1 name
  for name in "${programs[@]}"; do
    [ -e "$sys/$name.scr" ] && fail "$what: $name.scr still in system32"
    [ -e "$prefix/drive_c/windows/syswow64/$name.scr" ] && fail "$what: $name.scr in syswow64"
  done
  [ -e "$prefix/drive_c/Program Files/Vostik Screen Savers" ] && fail "$what: the product folder is still there"
  reg_key_exists "$uninstall_key" $view && fail "$what: the uninstall entry is still there"
  [ "$arch" = win64 ] && reg_key_exists "$uninstall_key" /reg:32 && fail "$what: an uninstall entry in the 32-bit view"
  pass "$what: nothing of ours checked is there"
}

test_installer() {
  arch=$1 installer=$2 version=$3 work=$4
  prefix=$work/prefix
  sys=$prefix/drive_c/windows/system32
  if [ "$arch" = win64 ]; then
    bits=64 machine=8664 view=/reg:64 loader=/usr/lib/wine/wine64
  else
    bits=32 machine=14c view="" loader=wine
  fi
  export WINEPREFIX=$prefix WINEARCH=$arch WINEDEBUG=-all
  rm -rf "$work"
  mkdir -p "$work"
  echo "A fresh $arch prefix"
  WINEDLLOVERRIDES="mscoree=d;mshtml=d" wineboot -i >/dev/null 2>&1
  # Without a window manager Wine waits 2 s on every window destroy.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  # A saver's own setting, which outlives the uninstall.
  wine reg add 'HKCU\Software\vostik\ssaver\Zari' /v Rewind /t REG_DWORD /d 7 /f >/dev/null 2>&1

  # A program that cannot be written: the installer stops, nothing registered.
  mkdir "$sys/Zari.scr"
  run_installer >/dev/null 2>&1
  status=$?
  [ "$status" -ne 0 ] && pass "blocked: the installer fails ($status)" || fail "blocked: the installer returned 0"
  rmdir "$sys/Zari.scr"
  check_nothing_left "blocked"

  run_installer
  expect "install: exit code" "$?" 0
  check_installed "install"

  # An installed saver runs as the display settings start it.
  start_saver Zari /s
  if wait_for_window Zari; then
    end_saver_with_key space
    expect "Zari /s ends on a key with exit code" "$?" 0
  else
    fail "Zari /s: no window"
    kill "$saver_pid" 2>/dev/null
  fi
  start_saver Orvalis /c
  if wait_for_window Orvalis Orvalis; then
    pass "Orvalis /c shows its dialog"
    end_saver_with_key Escape
    expect "Orvalis /c closes on Escape with exit code" "$?" 0
  else
    fail "Orvalis /c: no dialog"
    kill "$saver_pid" 2>/dev/null
  fi

  # Installing again while a saver runs: refused, the installation as it was.
  start_saver Zari /s
  if wait_for_window Zari; then
    run_installer >/dev/null 2>&1
    status=$?
    [ "$status" -ne 0 ] && pass "in use: the installer fails ($status)" || fail "in use: the installer returned 0"
    check_installed "in use"
    end_saver_with_key space
  else
    fail "Zari /s: no window"
    kill "$saver_pid" 2>/dev/null
  fi

  run_installer
  expect "install again: exit code" "$?" 0
  check_installed "install again"

  # The chosen screen saver: cleared when one of ours (in any case of
  # letters), kept when another.
  if [ "$arch" = win64 ]; then
    chosen='C:\WINDOWS\SYSTEM32\ZARI.SCR' kept=""
  else
    chosen='C:\windows\system32\Other.scr' kept=$chosen
  fi
  wine reg add "$desktop_key" /v SCRNSAVE.EXE /d "$chosen" /f >/dev/null 2>&1

  # The uninstall as Settings or a package manager starts it. Quotes do not
  # survive a command line through `wine cmd`: split it into program and arguments.
  quiet=$(reg_value "$uninstall_key" QuietUninstallString $view)
  program=${quiet#\"}
  program=${program%%\"*}
  arguments=${quiet##*\" }
  wine "$program" $arguments
  expect "uninstall: exit code" "$?" 0
  # The uninstaller goes on from a copy of itself: wait for every program of the prefix.
  timeout 120 wineserver -w || fail "uninstall: still running after two minutes"
  check_nothing_left "uninstall"
  expect "uninstall: SCRNSAVE.EXE afterwards" "$(reg_value "$desktop_key" SCRNSAVE.EXE)" "$kept"
  expect "uninstall: the savers' settings stay" "$(reg_value 'HKCU\Software\vostik\ssaver\Zari' Rewind)" 0x7

  wineserver -k 2>/dev/null
  rm -rf "$work"
}

case "${1:-}" in
installer) [ $# -eq 5 ] || { echo "usage: $0 installer win64|win32 INSTALLER VERSION WORKDIR" >&2; exit 2; }
           test_installer "$2" "$3" "$4" "$5" ;;
archive)   [ $# -eq 3 ] || { echo "usage: $0 archive ARCHIVE VERSION" >&2; exit 2; }
           test_archive "$2" "$3" ;;
*)         echo "usage: $0 installer|archive ..." >&2; exit 2 ;;
esac
finish
