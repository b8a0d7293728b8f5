#!/usr/bin/env bash
# The settings dialog of gyrelle.scr under Wine: its size, and what each way of leaving (the
# buttons, Alt+F4, the session ending) writes into the prefix's Windows folder.
source "$(dirname "$0")/lib.bash" "$1"
start_x

# Opens the dialog with the given arguments; the window's id is in $window.
open_dialog() {
    rm -f "$ini"
    start "$@"
    window=$(wait_for_window "$last" Settings)
    xdotool mousemove --window "$window" 300 200
}

# Clicks a control at its centre, in the client pixels of 96 DPI.
click_at() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
}

open_dialog /c
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH x $HEIGHT" = "491 x 268" ] || fail "client area ${WIDTH}x$HEIGHT"
expect_showing_for "$last" Settings 1 # activating it and moving the focus is no way of leaving
[ -f "$ini" ] && fail "the dialog wrote the file on opening"
click_at 84 40 # Save and Exit
wait_for_end "$last"
expect_file '401,8,,\r\n'
echo "save: 401,8,,"

open_dialog /c
click_at 380 40 # ?
box=$(wait_for_window "$last" Gyrelle)
expect_showing_for "$last" Settings 1 # the box takes the focus: no way of leaving
xdotool mousemove --window "$box" 5 5 key Return
expect_showing_for "$last" Settings 1
click_at 84 40
wait_for_end "$last"
expect_file '401,8,,\r\n'
echo "the summary box: no way of leaving"

rm -f "$ini"
mkdir "$ini" # a folder where the file should be: the save fails
undo+=("rmdir '$ini'")
start /c
window=$(wait_for_window "$last" Settings)
click_at 84 40
box=$(wait_for_window "$last" "Gyrelle: settings not saved")
expect_showing_for "$last" "Gyrelle: settings not saved" 1 # until the user has read it
xdotool mousemove --window "$box" 5 5 key Return
wait_for_end "$last"
rmdir "$ini"
echo "a failed save: reported, then ended"

open_dialog /C
click_at 252 40 # Restore  Defaults
wait_for_end "$last"
expect_file '401.959798994975,8.8391959798995,0,1\r\n'
echo "restore: the fractions"

open_dialog /c:1234
xdotool key End Tab End
click_at 84 40
wait_for_end "$last"
expect_file '2010,41,,\r\n'
echo "End, Tab, End, save: 2010,41,,"

open_dialog /c
# Home, a line step, and Shift+Tab round the end of the tab order to the width slider.
xdotool key Home Tab Right Right shift+Tab shift+Tab End
click_at 84 40
wait_for_end "$last"
expect_file '10,9,,17\r\n'
echo "Home, Tab, Right, Right, Shift+Tab twice, End, save: 10,9,,17"

open_dialog /c
# The width slider's thumb, dragged from the top to the bottom and let go.
xdotool mousemove --window "$window" 88 112 mousedown 1
for y in 120 130 140 150 160 170; do
    xdotool mousemove --window "$window" 88 "$y"
    sleep 0.05
done
xdotool mouseup 1
click_at 84 40
wait_for_end "$last"
expect_file '401,8,,17\r\n'
echo "the width slider dragged to the bottom: 401,8,,17"

open_dialog /C 5
click_at 196 164 # Color=Bright Primary
xdotool key alt+F4
wait_for_end "$last"
expect_file '401,8,1,\r\n'
echo "colour, Alt+F4: 401,8,1,"

open_dialog /c
wine wineboot --end-session # WM_QUERYENDSESSION, then WM_ENDSESSION
wait_for_end "$last"
expect_file '401,8,,\r\n'
echo "the session ending: 401,8,,"

# At 144 DPI (Windows' 150 %) the twips become half as many pixels again.
undo+=("wine reg delete 'HKCU\\Control Panel\\Desktop' /v LogPixels /f >/dev/null 2>&1")
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null
open_dialog /c
eval "$(xdotool getwindowgeometry --shell "$window")"
eval "${undo[-1]}"
[ "$WIDTH x $HEIGHT" = "736 x 402" ] || fail "client area at 144 DPI ${WIDTH}x$HEIGHT"
xdotool key alt+F4
wait_for_end "$last"
expect_file '401,8,,\r\n'
echo "144 DPI: 736 x 402"
