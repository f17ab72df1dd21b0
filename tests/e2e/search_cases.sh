#!/usr/bin/env bash
# What a person at the Search control notices, on a real display with real X input: Tab from the
# query line to the Search button, the button searching, a Cyrillic query finding the Cyrillic
# document, a link whose STATE is set asking with 2001, the box for an empty query, and nothing
# shown when the agent cannot be started. Asserts on the agent's log and on the windows shown.
# Clicks go to the middle of the control's window as Wine has it, since its size follows the
# prefix's fonts; the prefix's fonts are checked too.
#   search_cases.sh SOURCE_DIR BUILD_DIR WORK_DIR
set -uo pipefail
root=$1
build=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
source "$root/tests/e2e/case.sh"
start_case 140 Handbook || exit 1

export WINEPREFIX="$prefix" WINEDEBUG=-all LC_ALL=ru_RU.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="
bin=$(win "$build/bin")
log=$work/agent.log
export TARVIK_AGENT_LOG
TARVIK_AGENT_LOG=$(win "$log")
# Opens a page in pagehost and waits for its Search control; the page window on top, the agent's
# window (when there is one) below it.
open_page() {  # open_page FILE TITLE [agent]: "agent" waits for the agent's window too
  wine "$build/bin/pagehost.exe" --plugins "$bin" --hold 4294967295 "$(win "$1")" </dev/null \
    >"$work/pagehost.log" 2>&1 &
  wait_for 60 window_named "$2" || return 1
  page_title=$2
  page_window=$(window_named "$2")
  wait_for 60 grep -q "embed 1 .*NPP_SetWindow.* -> 0" "$work/pagehost.log" || return 1
  if [ "${3:-}" = agent ]; then
    wait_for 30 window_named "Search Agent .substitute." || return 1
    xdotool windowmove "$(window_named "Search Agent .substitute.")" 0 420
  fi
  sleep 1
  xdotool windowmove "$page_window" 0 0 windowsize "$page_window" 1420 400
  xdotool windowraise "$page_window"
  sleep 0.5
}
# Clicks at (x, y) of the page window's client area. Without a window manager the keyboard stays
# with the window that last took it (the agent's, after a search): the page window takes it first.
click_at() {
  xdotool windowfocus "$page_window" 2>/dev/null || true
  eval "$(xdotool getwindowgeometry --shell "$page_window")"
  xdotool mousemove $((X + $1)) $((Y + $2)) click 1
}
# Clicks the middle of a control's window in embed N of the page (its size follows the fonts).
click_on() {  # click_on N CLASS [TEXT]
  local x y width height
  read -r x y width height < <(window_in_embed "$1" "$work/pagehost.log" "$page_title" "${@:2}") || {
    echo "no $2 window ${3:+\"$3\" }in embed $1 of \"$page_title\""
    return 1
  }
  click_at $((x + width / 2)) $((y + height / 2))
}
into_query_line() {
  click_on 1 Edit
  xdotool key --clearmodifiers End shift+Home BackSpace
}
lines_of() { grep -c "^$1 " "$log" 2>/dev/null || true; }
close_pages() { WINEPREFIX="$prefix" wineserver -k 2>/dev/null; sleep 1; rm -f "$log"; }

pinned_fonts_drawn() { wine "$build/bin/prefix_tests.exe" --gtest_brief=1 </dev/null >"$work/prefix_tests.log" 2>&1; }
check "the case's prefix draws the system's faces in the pinned fonts (see prefix_tests.log)" pinned_fonts_drawn

# The page stays where it is after each search: no viewer opens the agent's results.
wine reg delete 'HKLM\Software\Orvanta\Tarvik\1.0' /v ResultsViewer /f >/dev/null 2>&1
page=$root/demo/search.html

# The Search button clicked with the mouse.
open_page "$page" "sample page" agent || { echo "FAILED: the sample page did not come up"; exit 1; }
into_query_line
xdotool type --delay 40 "areas"
sleep 0.5  # the typed keys are handled before the click that reads them
click_on 1 Button Search
check "the Search button searches" wait_for 10 grep -qE "^102 $(hex areas)00" "$log"

# Tab from the query line to the Search button, then Space on it: the button searches.
into_query_line
xdotool type --delay 40 "search"
xdotool key Tab space
check "Tab moves from the query line to the Search button, which searches" \
  wait_for 10 grep -qE "^102 $(hex search)00" "$log"

# A Cyrillic query finds the Cyrillic document of the current area (its text is in code page
# 1251). xdotool reads its text as UTF-8, Wine's programs run in the Cyrillic locale. A fresh
# page: the case does not depend on where the last one left the focus.
close_pages
open_page "$page" "sample page" agent || { echo "FAILED: the sample page did not come up again"; exit 1; }
into_query_line
LC_ALL=C.UTF-8 xdotool type --delay 80 "кириллицей"
sleep 0.5
xdotool key Return
check "a Cyrillic query reaches the agent in code page 1251" \
  wait_for 10 grep -qE "^102 $(hex "$(printf 'кириллицей' | iconv -f UTF-8 -t CP1251)")00" "$log"
check "... and finds the Cyrillic document" \
  wait_for 10 grep -qa "$(printf 'Поиск по-русски' | iconv -f UTF-8 -t CP1251)" "$work/results/results.htm"

# An empty query: the control's own box, and nothing for the agent.
searches=$(lines_of 102)
into_query_line
xdotool key Return
check "an empty search shows the control's message box" wait_for 10 window_named "^TRESSEL$"
check "... and hands nothing to the agent" test "$(lines_of 102)" -eq "$searches"
if box=$(window_named "^TRESSEL$") && [ -n "$box" ]; then xdotool key --window "$box" Return; fi
close_pages

# A link whose STATE is set asks with 2001.
links=$work/links.html
cat >"$links" <<PAGE
<html><head><title>Links to open</title></head><body>
<embed type="application/x-oleobject" classid="2E46102E-386D-11D2-AA32-00409580A05E"
       width=1380 height=66 QueryString="Query Text:" ActiveBase="Handbook">
<embed type="application/x-oleobject" classid="2E46102A-386D-11D2-AA32-00409580A05E"
       width=320 height=22 Title="Switching bases" Path="Guides\\bases.txt"
       HSEARCHDOCUMENT=1 Query="agent" SEARCHSET_INDEX=0 STATE=1>
</body></html>
PAGE
open_page "$links" "Links to open" agent || { echo "FAILED: the links page did not come up"; exit 1; }
wait_for 20 grep -q "embed 2 .*NPP_SetWindow.* -> 0" "$work/pagehost.log"
click_on 2 CUSTOM_BUTTON
check "a link with STATE set asks the agent with 2001" wait_for 10 grep -q "^2001 " "$log"
close_pages

# The agent cannot be started: the page comes up, and no window says anything.
wine reg add 'HKLM\Software\Orvanta\Tarvik\1.0' /v ENGINE /d 'C:\no\such\agent.exe' /f >/dev/null 2>&1
open_page "$page" "sample page" || { echo "FAILED: the page did not come up without an agent"; exit 1; }
sleep 2
windows=$(xdotool search --onlyvisible --name . 2>/dev/null | while read -r w; do xdotool getwindowname "$w"; done |
          grep -v "Default IME" | sort -u)
check "without an agent the page alone is shown (no agent, no message)" \
  test "$(printf '%s\n' "$windows" | grep -vc "sample page")" -eq 0

exit $((failures > 0))
