#!/usr/bin/env bash
# The saver as a screen-saver daemon runs it: "gyrelle /s" with XSCREENSAVER_WINDOW naming a
# plain window of another program (xev's, standing in for the daemon's) draws in that window,
# at its size, and nowhere else; input ends nothing; it ends quietly on SIGTERM and when the
# window goes away.
# A variable that names no window gets a message and the ordinary full-screen saver.
source "$(dirname "$0")/lib.bash" "$1"
start_x 800x600x24
mkdir -p "$HOME/.config"
printf '50,10,0,2\r\n' >"$HOME/.config/gyrelle.ini" # a pattern every 50 ms, 2 pixels wide

# Opens a black borderless window of geometry $1 (WxH+X+Y); its id in $host, xev's pid in $hostpid.
open_host() {
    # Only these events: with "substructure" xev would take over our window's own requests.
    xev -rv -bw 0 -geometry "$1" -event structure -event expose >"$work/xev.log" 2>&1 &
    hostpid=$!
    started+=("$hostpid")
    host=
    for _ in $(seq 100); do
        host=$(sed -n 's/^Outer window is \(0x[0-9a-f]*\).*/\1/p' "$work/xev.log")
        [ -n "$host" ] && xwininfo -id "$host" 2>/dev/null | grep -q IsViewable && return 0
        sleep 0.1
    done
    fail "no host window"
}

# Waits for the saver's window inside $host to fill it at size $1.
wait_for_child() {
    local size=$1 child=
    for _ in $(seq 150); do
        child=$(xwininfo -children -id "$host" | grep '"ScreenSaver"' || true)
        [[ "$child" == *" ${size}+0+0 "* ]] && break
        kill -0 "$last" 2>/dev/null || fail "the saver ended: $(cat "$work/stderr")"
        sleep 0.2
    done
    [[ "$child" == *" ${size}+0+0 "* ]] || fail "no ${size} saver window at 0,0 in the host: $child"
}

# Fails unless something is drawn inside rectangle $1 (WxH+X+Y) and nothing outside it.
drawn_only_in() {
    local w=${1%%x*} rest=${1#*x} h x y inside outside
    h=${rest%%+*} rest=${rest#*+}
    x=${rest%%+*} y=${rest#*+}
    for _ in $(seq 150); do
        import -window root -depth 8 "$work/screen.png" 2>/dev/null
        # xev's small inner window at 10,10 is white: left out, only our drawing counts.
        inside=$(convert "$work/screen.png" -crop "$1" +repage -fill black \
            -draw 'rectangle 10,10 59,59' -format '%[max]' info:)
        [ "$inside" != 0 ] && break
        sleep 0.2
    done
    [ "$inside" != 0 ] || fail "nothing drawn in the host window $1"
    outside=$(convert "$work/screen.png" -fill black \
        -draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))" -format '%[max]' info:)
    [ "$outside" = 0 ] || fail "drawn outside the host window $1"
    ! xwininfo -root -children | grep -q '"ScreenSaver"' || fail "a top-level saver window opened"
}

start_embedded() {
    XSCREENSAVER_WINDOW=$1 "$gyrelle" /s 2>"$work/stderr" &
    last=$!
    started+=("$last")
}

for geometry in 320x200+40+30 160x120+560+420; do
    open_host "$geometry"
    start_embedded "$host"
    wait_for_child "${geometry%%+*}"
    drawn_only_in "$geometry"
    if [ "$geometry" = 320x200+40+30 ]; then
        # Input is the daemon's to watch: a click, a key and motion end nothing.
        xdotool mousemove 100 100 click 1 key a mousemove 150 150 mousemove 200 120
        sleep 0.5
        kill -0 "$last" 2>/dev/null || fail "input ended the embedded saver"
        xdotool windowsize "$host" 240 180 # the daemon resizes its window: ours follows
        wait_for_child 240x180
        drawn_only_in 240x180+40+30
        kill -TERM "$last"
        wait_for_end "$last"
        kill "$hostpid"
        wait "$hostpid" 2>/dev/null || true
        ending="SIGTERM"
    else
        kill "$hostpid" # the window goes away with its program
        wait_for_end "$last"
        ending="its window closing"
    fi
    [ ! -s "$work/stderr" ] || fail "messages: $(cat "$work/stderr")"
    echo "embedded in $geometry: drawn there only, ended quietly on $ending"
done

for value in garbage 0x3fffff0; do
    start_embedded "$value"
    wait_for_window "$last" >/dev/null
    grep -q "XSCREENSAVER_WINDOW=\"$value\"" "$work/stderr" ||
        fail "no message for $value: $(cat "$work/stderr")"
    kill -TERM "$last"
    wait_for_end "$last"
    echo "XSCREENSAVER_WINDOW=$value: $(cat "$work/stderr")"
done

# A host previewing the saver counts it itself: meanwhile the settings open, and a full-screen
# saver starts, of which there is still only one. A saver sent full screen by a window that
# is gone counts as full screen again.
open_host 200x150+20+20
start_embedded "$host"
preview=$last
wait_for_child 200x150
start /c
wait_for_titled_window "$last" Settings --pid "$last" >/dev/null
kill -TERM "$last"
wait_for_end "$last"
start /s
full=$last
wait_for_window "$full" >/dev/null
for second in plain hosted-by-nothing; do
    if [ "$second" = plain ]; then
        start /s
    else
        start_embedded 0x3fffff0
    fi
    wait_for_end "$last" 10
done
kill -0 "$preview" 2>/dev/null || fail "the preview ended"
kill -TERM "$full" "$preview"
wait_for_end "$full"
wait_for_end "$preview"
echo "while a host previews: the settings open, and one full-screen saver runs"
