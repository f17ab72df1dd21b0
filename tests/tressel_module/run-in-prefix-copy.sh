#!/bin/sh
# Runs a PE test program in a throwaway copy of the build's Wine prefix, for a test that changes
# what every other test in the prefix relies on. The copy has the prefix's registry and shares
# its drive; its own wineserver ends with the program.
#   run-in-prefix-copy.sh PREFIX PROGRAM [ARGUMENTS...]
set -eu
source=$1
shift
copy=$(mktemp -d "${TMPDIR:-/tmp}/prefix-copy.XXXXXX")
trap 'WINEPREFIX="$copy" wineserver -k 2>/dev/null || true; rm -rf "$copy"' EXIT
cp -p "$source"/*.reg "$source"/.update-timestamp "$copy"/
cp -a "$source"/dosdevices "$copy"/
ln -s "$source"/drive_c "$copy"/drive_c
export WINEPREFIX="$copy" WINEDEBUG="${WINEDEBUG:--all}" LC_ALL=ru_RU.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="
# The copy's wineserver and services inherit the program's output: a file, so that ctest's pipe
# ends with the program.
status=0
wine "$@" </dev/null >"$copy/output" 2>&1 || status=$?
cat "$copy/output"
exit $status
