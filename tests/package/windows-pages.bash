# The installer's and the uninstaller's pages as a user goes through them, at 96 and 144 DPI
# (Wine's DPI is the user's LogPixels), sourced by windows-installer.sh (its prefix, folders and
# helpers): the licence page shows LICENSE; each page but the finish pages carries Gyrelle's
# branding line, not NSIS's; the details stay up until Next; the finish page's check box holds
# its text on one line; the uninstall page names the folder the saver is taken from.
# installer-probe.c reads the pages' controls and clicks their buttons.

i686-w64-mingw32-gcc-posix -municode -O2 -Wall -Wextra -Werror -o "$work/probe.exe" \
    "$here/installer-probe.c" -lgdi32 >>"$work/wine.log" 2>&1 || fail "the probe did not build"

# Waits (at most 30 s) until the window titled $1 shows a line matching $2, the page's lines
# then in $work/page, and keeps a picture of it named $3 (GYRELLE_INSTALLER_SHOTS). A line
# matching $4, seen first, fails the wait, as $5 says.
wait_for_page() {
    for _ in $(seq 150); do
        { wine "$work/probe.exe" list "$1" 2>>"$work/wine.log" || true; } |
            tr -d '\r' >"$work/page"
        [ -z "${4:-}" ] || ! grep -q -- "$4" "$work/page" || fail "$5"
        if grep -q -- "$2" "$work/page"; then
            [ -z "${GYRELLE_INSTALLER_SHOTS:-}" ] ||
                import -window root "$GYRELLE_INSTALLER_SHOTS/$arch-$dpi-$3.png"
            return 0
        fi
        sleep 0.2
    done
    fail "\"$1\" showed no $3 page: $(cat "$work/page")"
}
# Field $2 (2 class, 3 x,y,w,h, 4 text, 5 its one-line extent w,h) of the page's control $1.
control() {
    grep -m1 "^$1|" "$work/page" | cut -d'|' -f"$2"
}
click() {
    wine "$work/probe.exe" click "$1" "$2" 2>>"$work/wine.log" || fail "no button $2 to click"
}
branded() {
    expect "the $1 page's branding line" "$(control 1028 4)" "Gyrelle $version"
}
# The finish page's check box: its text, a check box and the gap before it (two of the text's
# heights, more than they take) fit its width, and one line its height.
check_box_fits() {
    local box_w box_h text_w text_h
    IFS=, read -r _ _ box_w box_h <<<"$(control 1203 3)"
    IFS=, read -r text_w text_h <<<"$(control 1203 5)"
    ((text_w + 2 * text_h <= box_w && text_h <= box_h)) ||
        fail "the check box \"$(control 1203 4)\" ($box_w by $box_h) cannot hold its text" \
            "($text_w by $text_h) on one line"
}

# Wine has no Screen Saver settings to open: the finish page's check box is cleared.
for dpi in 96 144; do
    fail_case="$arch, $dpi DPI"
    run reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f
    wine "$setup" >>"$work/wine.log" 2>&1 &
    installer=$!
    wait_for_page "Gyrelle Setup" "^1000|RichEdit20W|" licence
    expect "the window's DPI" "$(head -n 1 "$work/page" | cut -d'|' -f1)" "$dpi"
    branded licence
    expect "the licence page's text" "$(control 1000 4 | tr -s ' ')" \
        "$(tr -s '\n ' '  ' <"$repo/LICENSE")"
    click "Gyrelle Setup" 1
    wait_for_page "Gyrelle Setup" "^1032|SysTreeView32|" components
    branded components
    click "Gyrelle Setup" 1
    wait_for_page "Gyrelle Setup" "^1037|Static|[^|]*|Installation Complete|" details \
        "^1203|" "the details page moved on to the finish page by itself"
    branded details
    click "Gyrelle Setup" 1
    wait_for_page "Gyrelle Setup" "^1203|Button|" finish
    check_box_fits
    click "Gyrelle Setup" 1203
    click "Gyrelle Setup" 1
    wait_for_end "$installer"

    # The uninstaller hands over to a copy of itself and returns at once.
    wine "$uninstaller" >>"$work/wine.log" 2>&1 || fail "the uninstaller did not start"
    wait_for_page "Gyrelle Uninstall" "^1000|Edit|" uninstall
    branded uninstall
    [[ "$(control 1006 4)" == *"gyrelle.scr, from $scr_folder,"* ]] ||
        fail "the uninstall page does not name $scr_folder: $(control 1006 4)"
    click "Gyrelle Uninstall" 1
    wait_for_page "Gyrelle Uninstall" "^1037|Static|[^|]*|Uninstallation Complete|" \
        uninstall-details "^1201|" "the uninstall's details moved on by themselves"
    branded uninstall-details
    click "Gyrelle Uninstall" 1
    wait_for_page "Gyrelle Uninstall" "^1201|" uninstall-finish
    click "Gyrelle Uninstall" 1
    wineserver -w
    [ ! -e "$scr_disk/gyrelle.scr" ] || fail "the uninstall left gyrelle.scr"
    echo "the pages at $dpi DPI: the licence, branded, the details kept, the check box on one" \
        "line, the saver's folder named"
done
run reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f
fail_case=$arch
