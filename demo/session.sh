#!/usr/bin/env bash
# The scripted search on a display: opens the sample page in pagehost, waits for the Search
# control to bring the agent up, clicks into the query line, types a query, presses Enter, waits
# for the agent's results page, hovers over the first link and clicks it. A PNG of the screen is
# saved after each step into OUT_DIR; pagehost's report goes to OUT_DIR/pagehost.log.
#   demo/session.sh BUILD_DIR PREFIX OUT_DIR QUERY
# DISPLAY must name a running X server; the prefix is one that demo/prefix.sh prepared.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
prefix=$2
out=$3
query=$4
export WINEPREFIX="$prefix" WINEDEBUG=-all LC_ALL=ru_RU.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$out"
log=$out/pagehost.log
# The agent that the Search control starts inherits this: it logs every command it handles.
export TARVIK_AGENT_LOG
TARVIK_AGENT_LOG=$(wine winepath -w "$out/agent.log" 2>/dev/null | tr -d '\r')
rm -f "$out/agent.log"

source "$root/demo/x11.sh"
fail() { echo "demo: $*" >&2; exit 1; }
picture() {
  sleep 0.5  # let the windows finish painting
  import -window root "$out/$1.png"
  echo "demo: $out/$1.png: $2"
}
# Moves the pointer to the middle of a control's window in embed N of the page window whose
# title holds TITLE (found in Wine: its size follows the prefix's fonts).
pointer_to() {  # pointer_to WINDOW TITLE N CLASS
  local window=$1 x y width height
  read -r x y width height < <(window_in_embed "$3" "$log" "$2" "$4") || fail "no $4 window in embed $3 of \"$2\""
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + x + width / 2)) $((Y + y + height / 2))
}

bin=$(wine winepath -w "$build/bin" 2>/dev/null | tr -d '\r')
page=$(wine winepath -w "$root/demo/search.html" 2>/dev/null | tr -d '\r')
wine "$build/bin/pagehost.exe" --plugins "$bin" --hold 4294967295 "$page" </dev/null >"$log" 2>&1 &
pagehost=$!
trap 'kill $pagehost 2>/dev/null || true' EXIT

wait_for 60 window_named "sample page" || fail "pagehost showed no page window (see $log)"
page_window=$(window_named "sample page")
wait_for 60 window_named "Search Agent .substitute." || fail "the Search control did not start the agent"
agent_window=$(window_named "Search Agent .substitute.")
# No window manager: the page on top, wide enough for the Search control, the agent below it.
xdotool windowmove "$page_window" 0 0 windowsize "$page_window" 1420 380
xdotool windowmove "$agent_window" 0 400 windowsize "$agent_window" 900 480
wait_for 20 grep -q "embed 1 .*NPP_SetWindow.* -> 0" "$log" || fail "the Search embed was not shown"
picture 1-search-page "the sample page; the agent came up on the page's base and its current query is in the query line"

pointer_to "$page_window" "sample page" 1 Edit
xdotool click 1
xdotool key --clearmodifiers End shift+Home BackSpace
xdotool type --delay 60 "$query"
picture 2-query-typed "the query typed into the Search control"

xdotool key Return
wait_for 30 grep -q "navigate .*results" "$log" || fail "the agent's results page did not reach pagehost"
wait_for 20 bash -c "grep -c 'NPP_SetWindow.* -> 0' '$log' | awk '{exit !(\$1 >= 3)}'" ||
  fail "the results page shows no link"
page_window=$(window_named "Search results")
picture 3-results "the agent's results page: the Search control and one link per document found"

# The first link is the second embed of the results page.
pointer_to "$page_window" "Search results" 2 CUSTOM_BUTTON
sleep 2  # the tooltip's delay
picture 4-tooltip "the pointer over the first link: its tooltip shows the document's path"

xdotool click 1
wait_for 10 grep -q "^2000 " "$out/agent.log" || fail "the click on the link did not reach the agent"
picture 5-document-opened "the agent's window after the click: the document it was asked to open"
