#!/usr/bin/env bash
# Prepares a Wine prefix for the demo as an installer would: TRESSEL.OCX registered with the
# prefix's regsvr32, and the agent's key naming the substitute agent, the registry's active base,
# the sample bases as its data root, its results page and pagehost as its results viewer.
# The prefix uses Wine's X11 driver, so that its windows appear on the display.
#   demo/prefix.sh BUILD_DIR PREFIX RESULTS_DIR [ACTIVE_BASE]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "$1")
mkdir -p "$(dirname "$2")" "$3"
prefix=$(realpath "$2")
results=$(realpath "$3")
registry_base=${4:-Archive}

"$root/cmake/make-wineprefix.sh" "$prefix"
export WINEPREFIX="$prefix" WINEDEBUG=-all LC_ALL=ru_RU.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="
run() { wine "$@" </dev/null 2>/dev/null | tr -d '\r'; }
run reg delete 'HKCU\Software\Wine\Drivers' /v Graphics /f >/dev/null || true
win() { run winepath -w "$1"; }

bin=$(win "$build/bin")
(cd "$build/bin" && wine regsvr32 /s TRESSEL.OCX </dev/null >/dev/null 2>&1) || {
  echo "demo: regsvr32 could not register TRESSEL.OCX in $prefix" >&2
  exit 1
}
key='HKLM\Software\Orvanta\Tarvik\1.0'
set_value() { run reg add "$key" /v "$1" /d "$2" /f >/dev/null; }
set_value ENGINE "\"$bin\\tarvik_agent.exe\""
set_value ActiveBase "$registry_base"
set_value DataRoot "$(win "$root/demo/base")"
set_value ResultsPage "$(win "$results")\\results.htm"
set_value ResultsViewer "\"$bin\\pagehost.exe\" --plugins \"$bin\" --hold 0"
wineserver -w
