# Sourced by the measuring scripts.
# saver_pid PROGRAM: the Linux process id of a program started under Wine,
# the process whose first argument is its path.
saver_pid() {
  local program=$1 pid
  for pid in $(pgrep -f -- "$program" || true); do
    if [ "$(tr '\0' '\n' 2>/dev/null <"/proc/$pid/cmdline" | head -n1)" = "$program" ]; then
      echo "$pid"
      return 0
    fi
  done
  return 1
}
