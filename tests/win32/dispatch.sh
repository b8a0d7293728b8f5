#!/usr/bin/env bash
# What gyrelle.scr under Wine does with its arguments, a second copy and a bad file.
source "$(dirname "$0")/lib.bash" "$1"
start_x

for arguments in "/p 77" "" "/a" "-s"; do
    rm -f "$ini"
    start $arguments
    wait_for_end "$last" 10
    [ -f "$ini" ] && fail "\"$arguments\" wrote the settings file"
    xdotool search --onlyvisible --name . >/dev/null 2>&1 && fail "\"$arguments\" showed a window"
    echo "\"$arguments\": ended at once"
done

rm -f "$ini"
start /s
first=$last
wait_for_window "$first" ScreenSaver >/dev/null
for arguments in /s /c; do
    start "$arguments"
    wait_for_end "$last" 10
    echo "a second copy with $arguments: ended at once"
done
xdotool key a
wait_for_end "$first" 10

for content in '250,5\r\n' 'twelve,ten,red,wide\r\n'; do
    printf "$content" >"$ini"
    start /s
    wait_for_window "$last" ScreenSaver >/dev/null
    expect_file '300,10,0,1\r\n'
    xdotool key a
    wait_for_end "$last" 10
    echo "file $content: the defaults"
done
