#!/usr/bin/env bash
# A keyboard-only search on a real display with real X input: Tab from the page into the Search
# control, a query typed and Enter, then on the agent's results page Tab through the Search
# control and from link to link to the third one, Enter on it, and Shift+Tab back to the second
# one, Space on it. Asserts on the agent's command log, never on timing.
#   keyboard_cases.sh SOURCE_DIR BUILD_DIR WORK_DIR
set -uo pipefail
root=$1
build=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
source "$root/tests/e2e/case.sh"
start_case 160 Handbook || exit 1

export WINEPREFIX="$prefix" WINEDEBUG=-all LC_ALL=ru_RU.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="
log=$work/agent.log
export TARVIK_AGENT_LOG
TARVIK_AGENT_LOG=$(win "$log")
# The DocumentRequest for one document of the query in search set 0: its size, one item, the
# set, the handle, the query's length and the query.
request() {  # request HANDLE QUERY
  printf '%02x000100000000000000%02x000000%02x00%s' $((29 + ${#2})) "$1" "${#2}" "$(hex "$2")"
}
# Keys to the page window, which takes the keyboard first: without a window manager it stays
# with the window that last took it.
keys_to_page() {
  xdotool windowfocus "$page_window" 2>/dev/null || true
  sleep 0.3
  xdotool key --delay 150 "$@"
}

query=agent
wine "$build/bin/pagehost.exe" --plugins "$(win "$build/bin")" --hold 4294967295 "$(win "$root/demo/search.html")" \
  </dev/null >"$work/pagehost.log" 2>&1 &
wait_for 60 window_named "sample page" || { echo "FAILED: the sample page did not come up"; exit 1; }
page_window=$(window_named "sample page")
wait_for 60 window_named "Search Agent .substitute." || { echo "FAILED: the agent did not come up"; exit 1; }
xdotool windowmove "$(window_named "Search Agent .substitute.")" 0 420
xdotool windowmove "$page_window" 0 0 windowsize "$page_window" 1420 400
wait_for 20 grep -q "embed 1 .*NPP_SetWindow.* -> 0" "$work/pagehost.log"
sleep 1

# The Search control's initial update focused its query line: Shift+Tab leaves it for the page,
# Tab from the page enters it again; the agent's current query cleared, the query typed, Enter.
keys_to_page shift+Tab Tab End shift+Home BackSpace
xdotool type --delay 60 "$query"
xdotool key Return
check "Tab from the page reached the query line: Enter searched" \
  wait_for 20 grep -qE "^102 $(hex "$query")00" "$log"
check "the results page reached the open page window" wait_for 30 grep -q "^navigate .*results" "$work/pagehost.log"
wait_for 30 window_named "Search results"
page_window=$(window_named "Search results")
links=$(grep -c 'classid="2E46102A' "$work/results/results.htm" 2>/dev/null || echo 0)
check "the results page has at least three links ($links)" test "$links" -ge 3
# Its Search control and its first three links: embeds 1 to 4.
wait_for 30 grep -q "embed 4 .*NPP_SetWindow.* -> 0" <(sed -n '/^navigate/,$p' "$work/pagehost.log")
xdotool windowmove "$page_window" 0 0
sleep 1

# From the query line that the new page's Search control focused: out to the page and back in,
# then the Search button, the first, second and third link; Enter opens the third document.
keys_to_page shift+Tab Tab Tab Tab Tab Tab Return
check "Tab reached the third link, whose Enter asked the agent for the third document (2000)" \
  wait_for 20 grep -qE "^2000 $(request 3 "$query")" "$log"

# Shift+Tab goes back to the second link; Space opens its document.
keys_to_page shift+Tab space
check "Shift+Tab went back to the second link, whose Space asked for the second document" \
  wait_for 20 grep -qE "^2000 $(request 2 "$query")" "$log"
check "nothing but the keys' documents was asked for" test "$(grep -c '^2000 ' "$log")" -eq 2

exit $((failures > 0))
