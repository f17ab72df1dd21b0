#!/bin/sh
# The plug-in library as a browser's loader sees it: exactly the three undecorated NPAPI
# exports, and imports from system libraries only (the compiler's runtime is linked in).
set -eu
objdump=$1
library=$2
dump=$("$objdump" -p "$library")

exports=$(printf '%s\n' "$dump" |
    sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' | sort | tr '\n' ' ')
expected="NP_GetEntryPoints NP_Initialize NP_Shutdown "
if [ "$exports" != "$expected" ]; then
    echo "exports: '$exports', expected '$expected'"
    exit 1
fi

imports=$(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p')
if [ -z "$imports" ]; then
    echo "no import table found"
    exit 1
fi
status=0
for dll in $imports; do
    case $(printf '%s' "$dll" | tr 'A-Z' 'a-z') in
        kernel32.dll|user32.dll|gdi32.dll|advapi32.dll|ole32.dll|oleaut32.dll|msvcrt.dll|\
        comctl32.dll|urlmon.dll|shell32.dll|shlwapi.dll|version.dll) echo "import: $dll" ;;
        *) echo "not a system library: $dll"; status=1 ;;
    esac
done
exit $status
