#!/usr/bin/env bash
# What the saver shows on X, whichever way its window's pixels reach the server: through an
# image shared with it, or sent over the connection (a server without MIT-SHM). The patterns
# pile up on the screen and nothing drawn is lost.
source "$(dirname "$0")/lib.bash" "$1"

lit() { convert "$1" -colorspace gray -threshold 0 "$2"; }
count_lit() { convert "$1" -format '%[fx:round(mean * w * h)]' info:; }

# Two looks a second apart at a saver that draws a pattern every 50 ms and clears after 200.
piles_up() {
    printf '50,200,0,1\r\n' >"$HOME/.config/gyrelle.ini"
    start /s
    wait_for_window "$last" >/dev/null
    wait_for_drawing
    lit "$work/screen.png" "$work/first.png"
    sleep 1
    import -window root -depth 8 "$work/later.png"
    lit "$work/later.png" "$work/later-lit.png"
    local lost
    lost=$(convert "$work/first.png" \( "$work/later-lit.png" -negate \) -compose multiply \
        -composite -format '%[fx:round(mean * w * h)]' info:)
    [ "$lost" = 0 ] || fail "$1: $lost pixels drawn were gone a second later"
    [ "$(count_lit "$work/later-lit.png")" -gt "$(count_lit "$work/first.png")" ] ||
        fail "$1: no pattern was added in a second"
    kill -TERM "$last"
    wait_for_end "$last"
    echo "$1: piled up"
}

mkdir -p "$HOME/.config"
start_x 640x480x24
piles_up "shared image"
stop_x
start_x 640x480x24 -extension MIT-SHM
piles_up "image sent"
