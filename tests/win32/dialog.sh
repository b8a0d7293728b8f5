#!/usr/bin/env bash
# The settings dialog of gyrelle.scr under Wine: its size, and what each way of leaving
# writes into the prefix's Windows folder.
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
expect_running_for "$last" 1 # activating it and moving the focus is no way of leaving
[ -f "$ini" ] && fail "the dialog wrote the file on opening"
click_at 84 40 # Save and Exit
wait_for_end "$last"
expect_file '401,8,,\r\n'
echo "save: 401,8,,"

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

open_dialog /C 5
click_at 196 164 # Color=Bright Primary
xdotool key alt+F4
wait_for_end "$last"
expect_file '401,8,1,\r\n'
echo "colour, Alt+F4: 401,8,1,"
