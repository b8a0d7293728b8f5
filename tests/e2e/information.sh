#!/usr/bin/env bash
# The two words a person types at a terminal: --help and --version answer on standard output
# with status 0, need no display and answer even while a saver runs.
source "$(dirname "$0")/lib.bash" "$1"
start_x

start /s
saver=$last
wait_for_window "$saver" >/dev/null
(
    unset DISPLAY WAYLAND_DISPLAY
    "$gyrelle" --version >"$work/version" 2>"$work/version.err" || fail "--version failed"
    "$gyrelle" --help >"$work/help" 2>"$work/help.err" || fail "--help failed"
)
[[ "$(head -n 1 "$work/version")" =~ ^gyrelle\ [0-9]+\.[0-9]+\.[0-9]+$ ]] &&
    [[ "$(tail -n 1 "$work/version")" == "MIT License: "* ]] ||
    fail "--version printed: $(cat "$work/version")"
grep -q '^Usage: gyrelle ' "$work/help" || fail "--help printed: $(cat "$work/help")"
[ ! -s "$work/version.err" ] && [ ! -s "$work/help.err" ] || fail "something on standard error"
kill -0 "$saver" || fail "the running saver ended"
echo "--version: $(head -n 1 "$work/version"); --help: $(wc -l <"$work/help") lines; saver still running"

# `gyrelle` alone opens nothing, as the saver convention asks; typed at a terminal it says
# how to start the saver or the settings, and to a program that starts it, nothing.
script -qec "$(printf '%q' "$gyrelle")" /dev/null >"$work/terminal" </dev/null ||
    fail "gyrelle alone at a terminal ended with status $?"
grep -q 'gyrelle: nothing opened; "gyrelle /s" starts the saver' "$work/terminal" ||
    fail "no hint at a terminal: $(cat "$work/terminal")"
"$gyrelle" >"$work/plain" 2>&1 || fail "gyrelle alone ended with status $?"
[ ! -s "$work/plain" ] || fail "gyrelle alone said, off a terminal: $(cat "$work/plain")"
echo "gyrelle alone: a hint at a terminal, silence elsewhere"
