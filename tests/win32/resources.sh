#!/usr/bin/env bash
# gyrelle.scr's identity, read back from the executable: the version block, string 1, the
# icon, and the system DLLs it imports (nothing else: it is linked statically).
set -euo pipefail
scr=$1
tools=i686-w64-mingw32
source "$(dirname "$0")/../support/harness.bash"
resources=$("$tools-windres" -i "$scr" -O rc 2>/dev/null)
for entry in '"FileVersion", "1.00"' '"InternalName", "gyrelle"' \
    '"OriginalFilename", "gyrelle.scr"' '"ProductName", "SCRNSAVE:Gyrelle"' \
    '"ProductVersion", "1.00"' 'FILEVERSION 1, 0, 0, 0' 'PRODUCTVERSION 1, 0, 0, 0' \
    '1, "Gyrelle"' '100 14 /* RT_GROUP_ICON */'; do
    grep -qF "$entry" <<<"$resources" || fail "no $entry in the resources"
done
headers=$("$tools-objdump" -p "$scr")
imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr 'a-z' 'A-Z' | sort)
[ "$imports" = "$(printf '%s\n' GDI32.DLL KERNEL32.DLL MSVCRT.DLL USER32.DLL)" ] ||
    fail "imports $imports"
grep -q 'Subsystem.*Windows GUI' <<<"$headers" || fail "not a GUI program"
[[ "$("$tools-objdump" -f "$scr")" == *pei-i386* ]] || fail "not a 32-bit program"
echo "version block, string 1, icon, imports: as designed"
