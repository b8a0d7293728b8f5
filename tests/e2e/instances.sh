#!/usr/bin/env bash
# One saver per user: a second copy ends at once, of two started together exactly one runs,
# a copy killed outright does not block the next, and SIGTERM ends a saver quietly.
source "$(dirname "$0")/lib.bash" "$1"
start_x

saver_windows() { (xdotool search --onlyvisible --name '^ScreenSaver$' 2>/dev/null || true) | wc -l; }

start /s
first=$last
wait_for_window "$first" >/dev/null
start /s
wait_for_end "$last"
[ "$(saver_windows)" -eq 1 ] || fail "a second copy opened a window"
kill -TERM "$first"
wait_for_end "$first"
echo "second copy: refused; SIGTERM: ended quietly"

start /s
a=$last
start /s
b=$last
status=0
wait -n "$a" "$b" || status=$?
[ "$status" -eq 0 ] || fail "the refused copy ended with status $status"
if kill -0 "$a" 2>/dev/null; then runner=$a; else runner=$b; fi
wait_for_window "$runner" >/dev/null
[ "$(saver_windows)" -eq 1 ] || fail "both copies opened a window"
kill -HUP "$runner"
wait_for_end "$runner"
echo "started together: exactly one ran"

start /s
crashed=$last
wait_for_window "$crashed" >/dev/null
kill -KILL "$crashed"
wait "$crashed" 2>/dev/null || true
start /s
wait_for_window "$last" >/dev/null
kill -INT "$last"
wait_for_end "$last"
echo "after a killed copy: the next runs"
