#!/usr/bin/env bash
# Input on a real X server with no window manager, where the saver sets the input focus
# itself: a wheel turn ends it as a click does, and so does a click whatever the delay; another
# client's window taking the focus ends it, since keys would go on to a window it hides; the
# focus moving between its own windows does not, nor does anything in a host's window.
source "$(dirname "$0")/lib.bash" "$1"
start_x 800x600x24
mkdir -p "$HOME/.config"
settings() { printf '%s\r\n' "$1" >"$HOME/.config/gyrelle.ini"; }

# Opens a small window of another client; its id in $other.
open_other() {
    xmessage -geometry 200x60+10+10 other 2>/dev/null &
    started+=("$!")
    other=$(wait_for_titled_window "$!" xmessage)
}

# Fails unless process $1 still runs and shows a window a second later.
expect_running() {
    sleep 1
    kill -0 "$1" 2>/dev/null || fail "the saver ended"
    xdotool search --all --onlyvisible --pid "$1" --name '^ScreenSaver$' >/dev/null 2>&1 ||
        fail "the saver's window went"
}

for button in 4 5 6 7; do # the wheel's four directions
    start /s
    wait_for_window "$last" >/dev/null
    xdotool click "$button"
    wait_for_end "$last" 10
done
echo "wheel turns, up, down, left and right: ended"

# Far beyond the dialog's longest delay (2010 ms): the click is acted on all the same.
for delay in 60000 2147483647; do
    settings "$delay,10,0,1"
    start /s
    wait_for_window "$last" >/dev/null
    xdotool click 1
    wait_for_end "$last" 10
done
echo "delays of 60000 and 2147483647 ms: a click ended them"

settings "100,1000,0,1"
start /s
saver=$last
window=$(wait_for_window "$saver")
wait_for_focus "$window"
open_other
expect_running "$saver" # a window mapped beside it takes nothing
xdotool windowfocus "$other"
wait_for_end "$saver" 10
echo "another client's window took the focus: ended"

# A second monitor, a second window: the focus goes there and back, and the saver runs on
# until another client's window takes it.
xrandr --setmonitor extra 400/100x300/100+400+300 none
start /s
saver=$last
first=$(wait_for_window "$saver")
for _ in $(seq 150); do
    [ "$(xdotool search --all --onlyvisible --pid "$saver" --name '^ScreenSaver$' | wc -l)" -eq 2 ] && break
    sleep 0.2
done
second=$(xdotool search --all --onlyvisible --pid "$saver" --name '^ScreenSaver$' | grep -vx "$first") ||
    fail "no second window"
wait_for_focus "$first"
xdotool windowfocus "$second"
expect_running "$saver"
xdotool windowfocus "$first"
expect_running "$saver"
xdotool windowfocus "$other"
wait_for_end "$saver" 10
xrandr --delmonitor extra
echo "the focus between its own windows: running; to another client's: ended"

# In a host's window (a screen-saver daemon's, here xev's) the saver takes no input: the
# focus moving to or from the host ends nothing.
xev -geometry 300x200+300+200 -event structure >"$work/xev.log" 2>&1 &
started+=("$!")
host=$(wait_for_titled_window "$!" "Event Tester")
XSCREENSAVER_WINDOW=$host start /s
saver=$last
for _ in $(seq 150); do
    xwininfo -children -id "$host" | grep -q '"ScreenSaver"' && break
    kill -0 "$saver" 2>/dev/null || fail "the saver ended"
    sleep 0.2
done
xdotool windowfocus "$host"
sleep 1
xdotool windowfocus "$other"
sleep 1
kill -0 "$saver" 2>/dev/null || fail "the saver in the host's window ended"
kill -TERM "$saver"
wait_for_end "$saver"
echo "in a host's window: the focus moving ended nothing"
