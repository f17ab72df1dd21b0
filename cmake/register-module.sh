#!/bin/sh
# Registers a module in the build tree's Wine prefix with the prefix's regsvr32, as an installer
# would, and leaves the stamp file when regsvr32 succeeded.
#   register-module.sh WINE_RUN MODULE STAMP
set -eu
wine_run=$1
module=$2
stamp=$3
rm -f "$stamp"
# Programs that Wine starts for the prefix inherit the output of the first one: a file of its
# own, so that the build's pipe ends with regsvr32.
cd "$(dirname "$module")"
status=0
"$wine_run" regsvr32 /s "$(basename "$module")" </dev/null >"$stamp.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  echo "regsvr32 could not register $module (exit code $status)" >&2
  exit 1
fi
touch "$stamp"
