#!/usr/bin/env bash
# The saver of gyrelle.scr under Wine: it writes the defaults, draws, survives five real
# mouse moves and ends on the sixth, on a key, a click (whatever the delay), a wheel turn, and
# at once when another program takes the activation; a key ends it while another program's
# window holds the X focus.
source "$(dirname "$0")/lib.bash" "$1"
window_text=$(realpath "$3")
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

# Notepad, found by its window's class (its title is in the prefix's language); its window in
# $notepad.
open_notepad() {
    wine notepad &
    started+=("$!")
    for _ in $(seq 150); do
        notepad=$(xdotool search --onlyvisible --class '^notepad\.exe$' 2>/dev/null | head -n1 || true)
        [ -n "$notepad" ] && return 0
        sleep 0.2
    done
    fail "Notepad's window did not show"
}

notepad_text() {
    wine "$window_text" Notepad
}

# Waits (at most 10 s) until Notepad's page holds $1.
expect_notepad_text() {
    for _ in $(seq 50); do
        [ "$(notepad_text)" = "$1" ] && return 0
        sleep 0.2
    done
    fail "Notepad holds \"$(notepad_text)\", expected \"$1\""
}

# Fails unless no window titled $1 shows within $2 ms.
expect_gone_within() {
    local deadline=$(($(date +%s%3N) + $2))
    while xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; do
        [ "$(date +%s%3N)" -lt "$deadline" ] || fail "\"$1\" still shows $2 ms on"
        sleep 0.05
    done
}

# Another program's window taking the activation (Notepad, as it opens) ends the saver at
# once, not at its next tick: a minute away, and input cuts that wait to 2010 ms, in which every
# key typed would go to Notepad, hidden under the saver. It is gone before a key is typed, and
# each key typed then lands in Notepad.
printf '60000,10,0,1\r\n' >"$ini"
start /s
saver=$last
wait_for_window "$saver" ScreenSaver >/dev/null
open_notepad
expect_gone_within ScreenSaver 1500
wait_for_end "$saver" 10
[ -z "$(notepad_text)" ] || fail "Notepad holds \"$(notepad_text)\" before a key was typed"
xdotool mousemove --window "$notepad" 100 100 # with no window manager keys follow the pointer
xdotool key a s d f j k l semicolon
expect_notepad_text 'asdfjkl;'
echo "another program activated: ended before a key was typed; 8 of 8 keys reached Notepad"

# Notepad holding the X focus as the saver starts (with no window manager Wine never gives it
# to the saver's windows): a key ends the saver all the same, and does not reach Notepad.
xdotool windowfocus "$notepad"
start /s
saver=$last
wait_for_window "$saver" ScreenSaver >/dev/null
expect_showing_for "$saver" ScreenSaver 1
xdotool key x
wait_for_end "$saver" 10
[ "$(notepad_text)" = 'asdfjkl;' ] || fail "the key for the saver reached Notepad: $(notepad_text)"
echo "another window held the X focus: a key ended the saver, and did not reach that window"
