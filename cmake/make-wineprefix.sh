#!/bin/sh
# Creates a private Wine prefix: 32-bit (or 64-bit with 32-bit programs beside, WoW64, when the
# second argument is win64), headless (null graphics driver), Cyrillic ANSI code page,
# and the fonts of cmake/pinned-fonts.reg. Every prefix of the project is made here. Does nothing
# when the prefix is complete with the pinned fonts of today; remakes it when they changed.
set -eu
prefix=$1
arch=${2:-win32}
fonts=$(cd "$(dirname "$0")" && pwd)/pinned-fonts.reg
stamp="pinned fonts $(cksum <"$fonts")"
[ "$arch" = win32 ] || stamp="$stamp, $arch"
[ -f "$prefix/.complete" ] && [ "$(cat "$prefix/.complete")" = "$stamp" ] && exit 0
[ -d "$prefix" ] && { WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true; }  # a server of its old registry
rm -rf "$prefix"
export WINEPREFIX="$prefix" WINEARCH=$arch WINEDEBUG=-all LC_ALL=ru_RU.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
wine reg import "$(wine winepath -w "$fonts" 2>/dev/null | tr -d '\r')" >/dev/null 2>&1 || {
  echo "make-wineprefix: $fonts could not be imported into $prefix" >&2
  exit 1
}
wineserver -w
printf '%s\n' "$stamp" >"$prefix/.complete"
