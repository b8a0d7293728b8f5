#!/usr/bin/env bash
# The saver of gyrelle.scr follows a display change: when another program grows the display
# from 1280x720 to 1920x1080, its window covers the new size and the patterns reach the part
# that was added. The change is no input: five moves after it leave the saver running and the
# sixth ends it.
# With two monitors on top of each other, the one with the patterns is in front.
# Usage: screens.sh PATH_TO_GYRELLE_SCR PATH_TO_CHANGE_DISPLAY_EXE
source "$(dirname "$0")/lib.bash" "$1"
change_display=$(realpath "$2")
start_x_small

# Waits (at most 20 s) until the window $1 is $2 ("1920x1080+0+0").
wait_for_geometry() {
    local geometry
    for _ in $(seq 100); do
        eval "$(xdotool getwindowgeometry --shell "$1")"
        geometry="${WIDTH}x${HEIGHT}+${X}+${Y}"
        [ "$geometry" = "$2" ] && return 0
        sleep 0.2
    done
    fail "the window is $geometry, not $2"
}

# True when anything in the part of the screen beyond 1280x720 is not black.
added_part_lit() {
    import -window root -depth 8 "$work/screen.png" 2>/dev/null &&
        [ "$(convert "$work/screen.png" -crop 640x1080+1280+0 -format '%[max]' info:)" != 0 ] ||
        [ "$(convert "$work/screen.png" -crop 1920x360+0+720 -format '%[max]' info:)" != 0 ]
}

# Starts the saver at 1280x720 and grows the display under it to 1920x1080; sets $saver.
start_then_grow() {
    start /s
    saver=$last
    local window
    window=$(wait_for_window "$saver" ScreenSaver)
    wait_for_geometry "$window" 1280x720+0+0
    wine "$change_display" 1920 1080 || fail "the display mode did not change"
    wait_for_geometry "$window" 1920x1080+0+0
}

printf '50,1000,0,1\r\n' >"$ini" # fast ticks that pile up
start_then_grow
for _ in $(seq 100); do
    added_part_lit && break
    kill -0 "$saver" 2>/dev/null || fail "the saver ended"
    sleep 0.2
done
added_part_lit || fail "nothing was drawn beyond 1280x720"
kill -0 "$saver" 2>/dev/null || fail "the saver ended"
echo "grown screen: covered and drawn at 1920x1080"
xdotool click 1
wait_for_end "$saver"
wine "$change_display" 1280 720 || fail "the display mode did not change back"

# The windows replaced under a still pointer report it where it was: no move of the user's.
printf '100,1000,0,1\r\n' >"$ini"
xdotool mousemove 300 200
start_then_grow
sleep 1 # whatever the new windows raise on appearing
for step in 1 2 3 4 5; do
    xdotool mousemove $((100 * step)) 100
    sleep 0.2
done
expect_showing_for "$saver" ScreenSaver 1 # "the display change counted as input"
xdotool mousemove 600 100
wait_for_end "$saver"
echo "display change: no input; five moves after it leave the saver running, the sixth ends it"

# Two monitors on top of each other, 800x600 and 640x480 at 0,0 (Xinerama heads on one X
# screen; without RandR, Wine takes its monitors from Xinerama): the pattern window is the
# one in front, so the patterns show where the black window of the other lies too.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
wait "$saver" 2>/dev/null || true
kill -KILL "$xvfb"
wait "$xvfb" 2>/dev/null || true
start_x 800x600x24 -screen 1 640x480x24 +xinerama -extension RANDR
start /s
saver=$last
saver_windows() { (xdotool search --onlyvisible --name '^ScreenSaver$' 2>/dev/null || true) | wc -l; }
for _ in $(seq 100); do
    [ "$(saver_windows)" -eq 2 ] && break
    kill -0 "$saver" 2>/dev/null || fail "the saver ended"
    sleep 0.2
done
[ "$(saver_windows)" -eq 2 ] || fail "Wine sees one monitor, not two (is libxinerama1:i386 installed?)"
for _ in $(seq 100); do
    import -window root -depth 8 "$work/screen.png" 2>/dev/null &&
        [ "$(convert "$work/screen.png" -crop 640x480+0+0 -format '%[max]' info:)" != 0 ] && break
    kill -0 "$saver" 2>/dev/null || fail "the saver ended"
    sleep 0.2
done
[ "$(convert "$work/screen.png" -crop 640x480+0+0 -format '%[max]' info:)" != 0 ] ||
    fail "nothing was drawn where the monitors overlap: the black window is in front"
echo "overlapping monitors: the patterns show in front"
