#!/usr/bin/env bash
# The saver of gyrelle.scr under Wine: it writes the defaults, draws, survives five real
# mouse moves and ends on the sixth, on a key, a click (whatever the delay), a wheel turn
# and another program taking the activation.
source "$(dirname "$0")/lib.bash" "$1"
start_x

rm -f "$ini"
xdotool mousemove 400 300
start /s
window=$(wait_for_window "$last" ScreenSaver)
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$X,$Y,$WIDTH,$HEIGHT" = "0,0,800,600" ] || fail "window at $X,$Y size ${WIDTH}x$HEIGHT"
expect_file '300,10,0,1\r\n'
wait_for_drawing
for step in 1 2 3 4 5; do
    xdotool mousemove $((400 + step * 10)) 300
    sleep 0.1
done
expect_showing_for "$last" ScreenSaver 1
xdotool mousemove 400 350
wait_for_end "$last" 10
echo "five moves: running; the sixth: ended"

start /S
wait_for_window "$last" ScreenSaver >/dev/null
expect_showing_for "$last" ScreenSaver 1
xdotool key a
wait_for_end "$last" 10
echo "key: ended"

start /s
wait_for_window "$last" ScreenSaver >/dev/null
xdotool click 3
wait_for_end "$last" 10
echo "click: ended"

start /s
wait_for_window "$last" ScreenSaver >/dev/null
xdotool click 4
wait_for_end "$last" 10
echo "wheel turn: ended"

# A hand-edited delay far beyond the dialog's: a click still ends it within 2010 ms (the
# wait allows for Wine's own end).
for delay in 60000 2147483647; do
    printf '%s,10,0,1\r\n' "$delay" >"$ini"
    start /s
    wait_for_window "$last" ScreenSaver >/dev/null
    xdotool click 1
    wait_for_end "$last" 10
done
echo "delays of 60000 and 2147483647 ms: a click ended them"

# Another program's window taking the activation (Notepad, as it opens) ends the saver:
# keys would otherwise go on to a window the saver hides.
printf '300,10,0,1\r\n' >"$ini"
start /s
saver=$last
wait_for_window "$saver" ScreenSaver >/dev/null
wine notepad &
started+=("$!")
wait_for_end "$saver" 10
echo "another program activated: ended"
