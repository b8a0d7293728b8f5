#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh prefix of the given kind: a silent install puts
# gyrelle.scr where the Screen Saver list reads it, registers the uninstaller for Apps &
# features and makes Gyrelle the current screen saver; the installed saver runs and draws; the
# silent uninstall (the entry's QuietUninstallString) takes back all of that and nothing else,
# leaving the user's gyrelle.ini. With /NOCURRENT, and when another saver is current, the
# current screen saver is left alone by both; the uninstall knows our file under the name a
# 32-bit program gives it. Then the two with the saver in use (windows-in-use.bash).
# Usage: tests/package/windows-installer.sh gyrelle-VERSION-setup.exe win64|win32
set -euo pipefail
setup=$(realpath "$1")
arch=$2
version=$(basename "$setup" | sed -n 's/^gyrelle-\(.*\)-setup\.exe$/\1/p')
work=$(mktemp -d "${TMPDIR:-/tmp}/gyrelle-installer.XXXXXX")
xvfb=
saver=
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    [ -z "$saver" ] || kill -KILL "$saver" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    [ -z "$xvfb" ] || kill -KILL "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
} 2>/dev/null
trap cleanup EXIT
fail_case=$arch # each failure names the prefix's kind
source "$(dirname "$0")/../support/harness.bash"
source "$(dirname "$0")/../support/processes.bash"
need_tools wine wineserver winepath Xvfb import convert makensis cmp
[ -n "$version" ] || fail "$setup is not named gyrelle-VERSION-setup.exe"
x_screen=640x480x24
source "$(dirname "$0")/../support/x-server.bash"
start_x

# The folder the Screen Saver list reads, as Windows names it and as it is on disk; and where
# a 32-bit program's HKLM entries are kept.
drive_c=$WINEPREFIX/drive_c
case "$arch" in
    win64) scr_folder='C:\windows\SysWOW64' scr_disk=$drive_c/windows/syswow64
           key='Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Gyrelle' ;;
    win32) scr_folder='C:\windows\system32' scr_disk=$drive_c/windows/system32
           key='Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Gyrelle' ;;
    *) fail "no such prefix kind: $arch" ;;
esac
desktop_key='Control Panel\\Desktop'
WINEARCH=$arch wine wineboot -i >/dev/null 2>&1
wineserver -w

# Runs a Windows program and waits until every process of the prefix has ended (the
# uninstaller hands over to a copy of itself and returns at once).
run() {
    wine "$@" >>"$work/wine.log" 2>&1 || fail "$* ended with status $?: $(cat "$work/wine.log")"
    wineserver -w
}
# Value $3 of key $2 (as the .reg file spells it) in the prefix's registry file $1, unescaped;
# empty when missing.
reg_value() {
    # Through the environment: awk -v would take the backslashes as escapes.
    KEY="[$2]" NAME="\"$3\"" awk '
        BEGIN { key = ENVIRON["KEY"]; name = ENVIRON["NAME"] }
        index($0, key " ") == 1 || $0 == key { inside = 1; next }
        /^\[/ { inside = 0 }
        inside && index($0, name "=") == 1 { print substr($0, length(name) + 2) }
    ' "$WINEPREFIX/$1" | sed -e 's/^"//' -e 's/"$//' -e 's/\\"/"/g' -e 's/\\\\/\\/g'
}
# What an install may add and an uninstall must take back: the files of the prefix but its
# temporary folders (the uninstaller's copy of itself waits there for the next restart, as on
# Windows) and the saver's settings file, and the registry's keys under Software and Control
# Panel but those Wine itself rewrites as it starts.
snapshot() {
    (cd "$drive_c" && find . -path './users/*/Temp' -prune -o ! -name gyrelle.ini -print | sort)
    for hive in system.reg user.reg; do
        sed -n 's/^\[\(Software\|Control Panel\)\(.*\)\] [0-9]*$/\1\2/p' "$WINEPREFIX/$hive" |
            grep -v 'NetworkCards' | sort
    done
    reg_value user.reg "$desktop_key" SCRNSAVE.EXE
}
expect() {
    [ "$2" = "$3" ] || fail "$1 is \"$2\", not \"$3\""
}

# Screen savers off, as a user may have them: making Gyrelle current turns them on, for good.
run reg add 'HKCU\Control Panel\Desktop' /v ScreenSaveActive /d 0 /f
snapshot >"$work/before"
run "$setup" /S
[ -f "$scr_disk/gyrelle.scr" ] || fail "no gyrelle.scr in $scr_folder"
grep -qa 'S.C.R.N.S.A.V.E.:.G.y.r.e.l.l.e' "$scr_disk/gyrelle.scr" || fail "not the saver"
[ ! -e "$drive_c/windows/system32/gyrelle.scr" ] || [ "$arch" = win32 ] ||
    fail "gyrelle.scr in the 64-bit system folder, which the list of 32-bit savers does not read"
uninstaller='C:\Program Files\Gyrelle\uninstall.exe'
[ "$arch" = win32 ] || uninstaller='C:\Program Files (x86)\Gyrelle\uninstall.exe'
expect DisplayName "$(reg_value system.reg "$key" DisplayName)" Gyrelle
expect DisplayVersion "$(reg_value system.reg "$key" DisplayVersion)" "$version"
expect Publisher "$(reg_value system.reg "$key" Publisher)" "Gyrelle maintainers"
expect DisplayIcon "$(reg_value system.reg "$key" DisplayIcon)" "$scr_folder\\gyrelle.scr,0"
expect UninstallString "$(reg_value system.reg "$key" UninstallString)" "\"$uninstaller\""
quiet=$(reg_value system.reg "$key" QuietUninstallString)
expect QuietUninstallString "$quiet" "\"$uninstaller\" /S"
size=$(reg_value system.reg "$key" EstimatedSize)
[[ "$size" =~ ^dword:0*[1-9a-f][0-9a-f]*$ ]] || fail "EstimatedSize is $size"
current=$(reg_value user.reg "$desktop_key" SCRNSAVE.EXE)
expect SCRNSAVE.EXE "$current" "$scr_folder\\gyrelle.scr"
expect ScreenSaveActive "$(reg_value user.reg "$desktop_key" ScreenSaveActive)" 1
echo "installed: $scr_folder\\gyrelle.scr, Apps & features entry (about $((16#${size#dword:})) KB), current saver"

# The current screen saver as the system starts it: its path and /s.
wine "$current" /s >"$work/saver.log" 2>&1 &
saver=$!
wait_for_drawing
{ kill -KILL "$saver" && wait "$saver"; } 2>/dev/null || true
wineserver -k 2>/dev/null || true
wineserver -w
saver=
ini=$drive_c/windows/gyrelle.ini
[ -f "$ini" ] || fail "the saver wrote no gyrelle.ini"
echo "the installed saver draws"

# The uninstall as Apps & features runs it: the quiet command line of the entry, a quoted
# program path and /S.
quiet_program=${quiet#\"}
quiet_program=${quiet_program%\" /S}
run "$quiet_program" /S
[ -f "$ini" ] || fail "the uninstall removed the user's gyrelle.ini"
snapshot >"$work/after"
diff "$work/before" "$work/after" >"$work/diff" || fail "the uninstall left or took: $(cat "$work/diff")"
echo "uninstalled: back as before, gyrelle.ini kept"

# Another saver current: neither a /NOCURRENT install nor the uninstall touches it.
other='C:\windows\system32\other.scr'
run reg add 'HKCU\Control Panel\Desktop' /v SCRNSAVE.EXE /d "$other" /f
run "$setup" /S /NOCURRENT
expect "SCRNSAVE.EXE after /NOCURRENT" "$(reg_value user.reg "$desktop_key" SCRNSAVE.EXE)" "$other"
run "$quiet_program" /S
expect "SCRNSAVE.EXE after the uninstall" "$(reg_value user.reg "$desktop_key" SCRNSAVE.EXE)" "$other"
[ ! -e "$scr_disk/gyrelle.scr" ] || fail "gyrelle.scr left behind"
echo "/NOCURRENT and another current saver: left alone"

# The current screen saver as the uninstall finds it, and what it leaves: our file under the
# name a 32-bit program on 64-bit Windows gives it (System32, redirected to SysWOW64) is ours;
# a file of the same name elsewhere is not.
for case in 'C:\Windows\System32\gyrelle.scr=' \
    'C:\users\Public\gyrelle.scr=C:\users\Public\gyrelle.scr'; do
    current=${case%%=*} left=${case#*=}
    run "$setup" /S /NOCURRENT
    run reg add 'HKCU\Control Panel\Desktop' /v SCRNSAVE.EXE /d "$current" /f
    run "$quiet_program" /S
    expect "SCRNSAVE.EXE $current after the uninstall" \
        "$(reg_value user.reg "$desktop_key" SCRNSAVE.EXE)" "$left"
done
echo "the current saver as a 32-bit program names ours: cleared; another folder's: left"

source "$(dirname "$0")/windows-in-use.bash"
