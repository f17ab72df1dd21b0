# What the demo's session and the end-to-end tests share on a display, sourced by each:
#   start_display FIRST LOG    an Xvfb of our own on the first free display from FIRST; sets
#                              DISPLAY and xvfb_pid
#   wait_for SECONDS COMMAND.. until COMMAND succeeds; false after SECONDS
#   window_named REGEX         the first visible top-level window whose title matches
#   embed_rect N LOG           "x y width height" of embed N at its last NPP_SetWindow in a
#                              pagehost report
#   window_rects TITLE CLASS [TEXT]
#                              "x y width height" of each visible window of that class (and text)
#                              in the top-level window whose title holds TITLE, in that window's
#                              client coordinates, as Wine has them (window_rect.exe of $build/bin,
#                              run in $WINEPREFIX)
#   window_in_embed N LOG TITLE CLASS [TEXT]
#                              the first of those whose middle lies in embed N: where a control's
#                              button or line is, whatever size the prefix's fonts gave it
start_display() {
  local display=$1
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1440x900x24 -nolisten tcp >"$2" 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$display"
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
}

wait_for() {
  local seconds=$1; shift
  for _ in $(seq $((seconds * 10))); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

window_named() { xdotool search --onlyvisible --name "$1" | head -n 1; }

embed_rect() {
  grep "embed $1 .*NPP_SetWindow" "$2" | tail -n 1 |
    sed -E 's/.* x=(-?[0-9]+) y=(-?[0-9]+) width=([0-9]+) height=([0-9]+).*/\1 \2 \3 \4/'
}

window_rects() { wine "$build/bin/window_rect.exe" "$@" </dev/null 2>/dev/null; }

window_in_embed() {
  local embed=$1 log=$2 ex ey ew eh x y width height middle_x middle_y
  shift 2
  read -r ex ey ew eh < <(embed_rect "$embed" "$log") || return 1
  while read -r x y width height; do
    middle_x=$((x + width / 2)) middle_y=$((y + height / 2))
    if [ "$middle_x" -ge "$ex" ] && [ "$middle_x" -lt $((ex + ew)) ] &&
       [ "$middle_y" -ge "$ey" ] && [ "$middle_y" -lt $((ey + eh)) ]; then
      echo "$x $y $width $height"
      return 0
    fi
  done < <(window_rects "$@")
  return 1
}
