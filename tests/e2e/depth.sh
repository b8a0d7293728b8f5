#!/usr/bin/env bash
# On an X server whose every visual is 8 bits deep, where Qt can draw in no window, the saver
# and the dialog each say so in one line on standard error, naming what was not started, and
# end with status 1: no window shown and no settings file written.
source "$(dirname "$0")/lib.bash" "$1"
start_x 1024x768x8

for mode in /s /c; do
    start "$mode" 2>"$work/said"
    for _ in $(seq 100); do
        ended "$last" && break
        sleep 0.1
    done
    ended "$last" || fail "$mode on an 8-bit display still runs after 10 s"
    status=0
    wait "$last" || status=$?
    [ "$status" -eq 1 ] || fail "$mode on an 8-bit display ended with status $status"
    case $mode in
    /s) not_started="no saver is started" ;;
    /c) not_started="the settings dialog is not opened" ;;
    esac
    [ "$(wc -l <"$work/said")" -eq 1 ] && grep -q "depth is 8 bits.*, so $not_started\$" \
        "$work/said" || fail "$mode on an 8-bit display said: $(cat "$work/said")"
    [ ! -e "$HOME/.config/gyrelle.ini" ] || fail "$mode on an 8-bit display wrote the settings"
done
echo "8-bit display: one line each, status 1"
