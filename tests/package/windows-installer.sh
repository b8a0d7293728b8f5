#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh prefix of the given kind, and the zip beside it:
# the zip holds the saver, a read-me that says what a user needs, Gyrelle's licence and the
# notices of the libraries built into the saver. A silent install puts gyrelle.scr where the
# Screen Saver list reads it, the licence and notices beside the uninstaller, registers the
# uninstaller for Apps & features with the release metadata (packaging/release.env) as given,
# none where it is empty, and makes Gyrelle the current screen saver; the installed saver runs
# and draws; the silent uninstall (the entry's QuietUninstallString) takes back all of that and
# nothing else, leaving the user's gyrelle.ini. With /NOCURRENT, and when another saver is
# current, the current screen saver is left alone by both; the uninstall knows our file under
# the name a 32-bit program gives it. An installer made with the metadata set names it. Then
# the pages at 96 and 144 DPI (windows-pages.bash) and the two with the saver in use
# (windows-in-use.bash). GYRELLE_INSTALLER_SHOTS=FOLDER keeps a picture of each page there.
# Usage: tests/package/windows-installer.sh gyrelle-VERSION-setup.exe win64|win32
set -euo pipefail
setup=$(realpath "$1")
arch=$2
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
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
source "$here/../support/harness.bash"
source "$here/../support/processes.bash"
need_tools wine wineserver winepath Xvfb import convert makensis cmp unzip strings \
    i686-w64-mingw32-gcc-posix
[ -n "$version" ] || fail "$setup is not named gyrelle-VERSION-setup.exe"
# What the release files name: the metadata they were made from, and LICENSE's holders.
source "$repo/packaging/release.bash"
release_read "$repo/packaging/release.env" || fail "packaging/release.env cannot be read"
copyright=$(grep -m1 '^Copyright (c) ' "$repo/LICENSE")
holders=$(sed 's/^Copyright (c) [0-9, -]* //' <<<"$copyright")
# The pages at 144 DPI are about 840 by 570 pixels.
x_screen=1024x768x24
source "$here/../support/x-server.bash"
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
# The names of the values of key $2 in registry file $1, sorted, on one line.
reg_names() {
    KEY="[$2]" awk '
        BEGIN { key = ENVIRON["KEY"] }
        index($0, key " ") == 1 || $0 == key { inside = 1; next }
        /^\[/ { inside = 0 }
        inside && /^"/ { sub(/^"/, ""); sub(/"=.*/, ""); print }
    ' "$WINEPREFIX/$1" | sort | tr '\n' ' '
}
# The Apps & features entry's values: the home page ($1) and the bug address ($2) as given,
# as its support information, and none of them where empty.
expect_support_information() {
    local names=(DisplayIcon DisplayName DisplayVersion EstimatedSize InstallLocation NoModify
                 NoRepair Publisher QuietUninstallString UninstallString) name value
    [ -z "$1" ] || names+=(URLInfoAbout URLUpdateInfo)
    [ -z "$2" ] || names+=(Contact HelpLink)
    expect "the Apps & features entry's values" "$(reg_names system.reg "$key")" \
        "$(printf '%s\n' "${names[@]}" | sort | tr '\n' ' ')"
    expect Publisher "$(reg_value system.reg "$key" Publisher)" "$holders"
    for name in URLInfoAbout=$1 URLUpdateInfo=$1 HelpLink=$2 Contact=$2; do
        value=${name#*=} name=${name%%=*}
        [ -z "$value" ] || expect "$name" "$(reg_value system.reg "$key" "$name")" "$value"
    done
}
# The version strings of installer $1: each name is followed by its value.
expect_version_strings() {
    strings -el "$1" >"$work/strings"
    local pair
    for pair in "CompanyName=$holders" "LegalCopyright=$copyright" "ProductName=Gyrelle" \
        "ProductVersion=$version" "FileVersion=$version"; do
        grep -A1 -xF "${pair%%=*}" "$work/strings" | grep -qxF -- "${pair#*=}" ||
            fail "the installer's ${pair%%=*} is not \"${pair#*=}\""
    done
}
source "$here/windows-zip.bash"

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
expect_support_information "$GYRELLE_HOMEPAGE" "$GYRELLE_BUGS"
expect_version_strings "$setup"
expect DisplayIcon "$(reg_value system.reg "$key" DisplayIcon)" "$scr_folder\\gyrelle.scr,0"
expect UninstallString "$(reg_value system.reg "$key" UninstallString)" "\"$uninstaller\""
quiet=$(reg_value system.reg "$key" QuietUninstallString)
expect QuietUninstallString "$quiet" "\"$uninstaller\" /S"
size=$(reg_value system.reg "$key" EstimatedSize)
[[ "$size" =~ ^dword:0*[1-9a-f][0-9a-f]*$ ]] || fail "EstimatedSize is $size"
current=$(reg_value user.reg "$desktop_key" SCRNSAVE.EXE)
expect SCRNSAVE.EXE "$current" "$scr_folder\\gyrelle.scr"
expect ScreenSaveActive "$(reg_value user.reg "$desktop_key" ScreenSaveActive)" 1
install_disk=$(winepath -u "${uninstaller%\\uninstall.exe}")
expect_windows_text "$install_disk/LICENSE.txt" "$repo/LICENSE" "the installed LICENSE.txt"
expect "the installed notices" "$(cd "$install_disk/licenses" && LC_ALL=C ls | tr '\n' ' ')" \
    "$(printf '%s ' "${notices[@]}")"
for notice in "${notices[@]}"; do
    cmp -s "$install_disk/licenses/$notice" "$work/zip/licenses/$notice" ||
        fail "the installed $notice is not the zip's"
done
echo "installed: $scr_folder\\gyrelle.scr, Apps & features entry (about $((16#${size#dword:})) KB), current saver, licences"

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

# The metadata a release sets, as it reaches the installer (release.sh, which CMake runs): at
# test domains, with the characters a web address may hold.
fail_case="$arch, metadata set"
homepage='https://gyrelle.invalid/a?b=1&c=%41;d' bugs='mailto:bugs@gyrelle.invalid'
mkdir "$work/release"
GYRELLE_PUBLISHER=$holders GYRELLE_COPYRIGHT=$copyright GYRELLE_HOMEPAGE=$homepage \
    GYRELLE_BUGS=$bugs SOURCE_DATE_EPOCH=0 "$repo/packaging/windows/release.sh" \
    "$work/zip/gyrelle.scr" "$work/zip/README.txt" "$repo/LICENSE" "$repo/data/icons/gyrelle.ico" \
    "$repo/packaging/windows/gyrelle.nsi" "$version" "$work/release" >>"$work/wine.log" 2>&1 ||
    fail "release.sh: $(tail -n 5 "$work/wine.log")"
run "$work/release/gyrelle-$version-setup.exe" /S /NOCURRENT
expect_support_information "$homepage" "$bugs"
run "$quiet_program" /S
echo "the metadata set: Apps & features names it as written"
fail_case=$arch

source "$here/windows-pages.bash"
source "$here/windows-in-use.bash"
