# What every end-to-end script shares; source it with root, build and work set.
#   check DESCRIPTION COMMAND...  runs the command, says ok or FAILED and counts the failures in
#                                 `failures`; the screen after each check is kept in $work for a
#                                 failure's reader
#   start_case FIRST_DISPLAY BASE an X server of the case's own and its prefix ($prefix) prepared as
#                                 an installer would, with BASE as the registry's "ActiveBase"; both
#                                 end when the script exits
#   win PATH                      PATH as the prefix's programs see it
#   hex TEXT                      TEXT's bytes in hexadecimal
failures=0
checks=0
check() {
  local what=$1; shift
  checks=$((checks + 1))
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
  import -window root "$work/check-$checks.png" 2>/dev/null || true
}

source "$root/demo/x11.sh"

start_case() {
  start_display "$1" "$work/xvfb.log"
  prefix=$work/prefix
  trap 'WINEPREFIX="$prefix" wineserver -k 2>/dev/null; kill $xvfb_pid 2>/dev/null' EXIT
  "$root/demo/prefix.sh" "$build" "$prefix" "$work/results" "$2"
}

win() { wine winepath -w "$1" 2>/dev/null | tr -d '\r'; }
hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }
