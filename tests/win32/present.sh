#!/usr/bin/env bash
# What gyrelle.scr shows under Wine: each tick's tiles reach the window as they are drawn, so
# the patterns pile up on the screen and nothing drawn is lost; the first clear leaves the
# black picture be.
source "$(dirname "$0")/lib.bash" "$1"
start_x

lit() { convert "$1" -colorspace gray -threshold 0 "$2"; }
count_lit() { convert "$1" -format '%[fx:round(mean * w * h)]' info:; }

# A pattern every 50 ms, cleared after 200.
printf '50,200,0,1\r\n' >"$ini"
start /s
wait_for_window "$last" ScreenSaver >/dev/null
wait_for_drawing
lit "$work/screen.png" "$work/first.png"
sleep 1
import -window root -depth 8 "$work/later.png"
lit "$work/later.png" "$work/later-lit.png"
lost=$(convert "$work/first.png" \( "$work/later-lit.png" -negate \) -compose multiply \
    -composite -format '%[fx:round(mean * w * h)]' info:)
[ "$lost" = 0 ] || fail "$lost pixels drawn were gone a second later"
[ "$(count_lit "$work/later-lit.png")" -gt "$(count_lit "$work/first.png")" ] ||
    fail "no pattern was added in a second"
echo "patterns: piled up"
