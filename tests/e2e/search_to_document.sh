#!/usr/bin/env bash
# The whole search on a real display: pagehost with NPOVAX.dll and TRESSEL.OCX, the substitute
# agent and this script, under an X server of its own with real X input. Asserts on what the
# agent logged, what the registry holds and what the pages showed, never on timing.
#   search_to_document.sh SOURCE_DIR BUILD_DIR WORK_DIR
set -uo pipefail
root=$1
build=$2
work=$3
rm -rf "$work/out"
mkdir -p "$work"
source "$root/tests/e2e/case.sh"
start_case 120 Archive || exit 1
"$root/demo/session.sh" "$build" "$prefix" "$work/out" "agent"
session=$?
check "the scripted session went from the page to the opened document" test "$session" -eq 0

log=$work/out/agent.log
export WINEPREFIX="$prefix" WINEDEBUG=-all
registry_base=$(wine reg query 'HKLM\Software\Orvanta\Tarvik\1.0' /v ActiveBase 2>/dev/null | tr -d '\r' |
                awk '/ActiveBase/ {print $3}')
commands=$(awk '{print $1}' "$log" 2>/dev/null | tr '\n' ' ')

check "the Search control started the agent from ENGINE" grep -q '^start ' "$log"
check "the page's base replaced the registry's (Archive -> Handbook)" test "$registry_base" = "Handbook"
# The agent's entries after its start, without the launch line that every agent process logs.
check "the initial update asked for the areas, then the current query" \
  grep -qE '^104 ' <(grep -v '^launch ' "$log" | sed -n 2p)
check "... and 2002 right after it" grep -qE '^2002 ' <(grep -v '^launch ' "$log" | sed -n 3p)
check "Enter handed the query to the agent (102 with \"agent\" and its zero)" \
  grep -qE "^102 $(hex agent)00" "$log"
# The DocumentRequest: 34 bytes, one item, search-set index 0, the first hit's handle 1, the
# query "agent" with its length.
check "the click on the first link posted 2000 with its request" \
  grep -qE "^2000 22000100000000000000010000000500$(hex agent)" "$log"
check "the results page reached the open page window" grep -q '^navigate .*results.htm' "$work/out/pagehost.log"
check "the agent showed the document" test -s "$work/out/5-document-opened.png"
echo "commands the agent handled: $commands"
exit $((failures > 0))
