#!/usr/bin/env bash
# The saver on a real X server with no window manager: it covers the screen, draws, writes
# the defaults into an empty home, and ends after a key, a click or sustained motion.
source "$(dirname "$0")/lib.bash" "$1"
start_x 640x480x24

start /s
window=$(wait_for_window "$last")
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$X,$Y,$WIDTH,$HEIGHT" = "0,0,640,480" ] || fail "window at $X,$Y size ${WIDTH}x$HEIGHT"
[ "$(cat "$HOME/.config/gyrelle.ini")" = $'300,10,0,1\r' ] || fail "defaults file not written"
wait_for_drawing
xdotool key a
wait_for_end "$last"
echo "key: ended"

# Patterns pile up until the screen clears: nothing the screen shows is gone a second later.
printf '300,200,0,1\r\n' >"$HOME/.config/gyrelle.ini"
start /s
wait_for_window "$last" >/dev/null
wait_for_drawing
lit() { convert "$1" -colorspace gray -threshold 0 "$2"; }
lit "$work/screen.png" "$work/first.png"
sleep 1
import -window root -depth 8 "$work/later.png"
lit "$work/later.png" "$work/later-lit.png"
lost=$(convert "$work/first.png" \( "$work/later-lit.png" -negate \) -compose multiply -composite \
    -format '%[fx:round(mean * w * h)]' info:)
[ "$lost" = 0 ] || fail "$lost pixels drawn were gone a second later"
[ "$(convert "$work/later-lit.png" -format '%[fx:round(mean * w * h)]' info:)" -gt \
    "$(convert "$work/first.png" -format '%[fx:round(mean * w * h)]' info:)" ] ||
    fail "no pattern was added in a second"
kill -TERM "$last"
wait_for_end "$last"
echo "patterns: piled up"

start /S
wait_for_window "$last" >/dev/null
xdotool click 1
wait_for_end "$last"
echo "click: ended"

start /s
wait_for_window "$last" >/dev/null
for x in $(seq 20 20 200); do
    xdotool mousemove "$x" 100
    sleep 0.05
done
wait_for_end "$last"
echo "motion: ended"
