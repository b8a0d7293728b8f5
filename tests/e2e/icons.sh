#!/usr/bin/env bash
# Both windows carry the program's icon, every size of it, as the X window property desktops
# show: the saver's and the settings dialog's.
source "$(dirname "$0")/lib.bash" "$1"
start_x

# Fails unless window $1 carries the icon at 16, 32, 48 and 128 pixels (Qt leaves out
# larger sizes).
has_icon() {
    local sizes
    sizes=$(xprop -id "$1" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x [0-9]*).*/\1/p' | sort -n |
        tr '\n' ' ')
    for size in 16 32 48 128; do
        [[ " $sizes" == *" $size "* ]] || fail "$2 window: icon sizes '$sizes', no $size"
    done
    echo "$2 window: icon at $sizes"
}

start /s
has_icon "$(wait_for_window "$last")" saver
kill -TERM "$last"
wait_for_end "$last"

start /c
for _ in $(seq 150); do
    dialog=$(xdotool search --onlyvisible --name '^Settings$' 2>/dev/null | head -n1 || true)
    [ -n "$dialog" ] && break
    sleep 0.2
done
[ -n "$dialog" ] || fail "no Settings window"
has_icon "$dialog" dialog
kill -TERM "$last"
wait_for_end "$last"
