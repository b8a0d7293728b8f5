#!/usr/bin/env bash
# Arguments other than /s and /c end at once, with no display needed and no file written.
source "$(dirname "$0")/lib.bash" "$1"
unset DISPLAY WAYLAND_DISPLAY

for arguments in "" "-s" "/p 77" "/x"; do
    # shellcheck disable=SC2086 # the words of the argument text, as a shell passes them
    start $arguments
    wait_for_end "$last"
done
[ -z "$(find "$HOME" -mindepth 1)" ] || fail "files written: $(find "$HOME" -mindepth 1)"
echo "no window, no file"
