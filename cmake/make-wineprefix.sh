#!/bin/sh
# Creates the build tree's private Wine prefix: 32-bit, headless (null graphics driver),
# Cyrillic ANSI code page.  Does nothing when the prefix is already complete.
set -eu
prefix=$1
[ -f "$prefix/.complete" ] && exit 0
rm -rf "$prefix"
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all LC_ALL=ru_RU.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
wineserver -w
touch "$prefix/.complete"
