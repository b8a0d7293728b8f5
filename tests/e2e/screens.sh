#!/usr/bin/env bash
# The saver follows its screens under RandR: a resized screen is covered again at its new
# size, an added monitor gets a window and a removed one loses it, and a saver started with
# every output off opens its window when the output comes on. A change is no input: five moves
# after it leave the saver running.
source "$(dirname "$0")/lib.bash" "$1"
start_x_small

# The sizes of the visible saver windows of process $1, sorted: "1280x720+0+0 ...".
window_sizes() {
    local id geometry
    for id in $(xdotool search --all --onlyvisible --pid "$1" --name '^ScreenSaver$' 2>/dev/null); do
        # A window closed since the search (the saver replaces its windows) is passed over.
        geometry=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null) && [ -n "$geometry" ] || continue
        eval "$geometry"
        echo "${WIDTH}x${HEIGHT}+${X}+${Y}"
    done | sort | tr '\n' ' '
}

# Waits (at most 20 s) until process $1's windows are exactly $2.
wait_for_sizes() {
    local sizes
    for _ in $(seq 100); do
        sizes=$(window_sizes "$1")
        [ "$sizes" = "$2" ] && return 0
        kill -0 "$1" 2>/dev/null || fail "the saver ended"
        sleep 0.2
    done
    fail "windows are '$sizes', not '$2'"
}

start /s
saver=$last
wait_for_sizes "$saver" "1280x720+0+0 "
xrandr --output screen --mode 1920x1080
wait_for_sizes "$saver" "1920x1080+0+0 "
echo "grown screen: covered at 1920x1080"

xrandr --setmonitor extra 960/100x540/100+960+540 none
wait_for_sizes "$saver" "1920x1080+0+0 960x540+960+540 "
xrandr --delmonitor extra
wait_for_sizes "$saver" "1920x1080+0+0 "
echo "added and removed monitor: followed"
kill -TERM "$saver"
wait_for_end "$saver"

# The windows replaced under a still pointer report it where it was: no move of the user's.
xdotool mousemove 300 200
start /s
saver=$last
wait_for_sizes "$saver" "1920x1080+0+0 "
xrandr --output screen --mode small
wait_for_sizes "$saver" "1280x720+0+0 "
sleep 1 # whatever the new windows raise on appearing
for step in 1 2 3 4 5; do
    xdotool mousemove $((100 * step)) 100
    sleep 0.2
done
sleep 1
kill -0 "$saver" 2>/dev/null || fail "the display change counted as input"
xdotool mousemove 600 100
wait_for_end "$saver" 10
echo "display change: no input; five moves after it leave the saver running, the sixth ends it"
xrandr --output screen --mode 1920x1080

# Xvfb turns the output off, then fails to shrink its screen to nothing, and says so.
xrandr --output screen --off 2>/dev/null || true
xrandr | grep -q '^screen connected [0-9]' && fail "the output is still on"
start /s
saver=$last
sleep 1
[ -z "$(window_sizes "$saver")" ] || fail "a window with every output off: $(window_sizes "$saver")"
kill -0 "$saver" 2>/dev/null || fail "the saver ended with every output off"
xrandr --output screen --mode 1920x1080
wait_for_sizes "$saver" "1920x1080+0+0 "
wait_for_drawing
kill -TERM "$saver"
wait_for_end "$saver"
echo "output on after start: window opened and drawn"
