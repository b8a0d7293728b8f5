#!/usr/bin/env bash
# gyrelle.scr /c:<handle> under Wine, as the Screen Saver settings page starts it: the settings
# belong to the window named (X's WM_TRANSIENT_FOR names it), open centred over it within the
# screen, and keep it disabled until they end, on every way out. An argument that names no
# window of this desktop opens them free-standing at their designed place.
source "$(dirname "$0")/lib.bash" "$1"
owner_program=$(realpath "$2")
need_tools xprop
start_x # 800 x 600, one monitor: its work area is the whole screen

# Starts wine with the arguments given, for a program that prints a window's handle; the
# handle is in $owner, the process in $owner_pid.
start_owner() {
    : >"$work/owner"
    wine "$@" >"$work/owner" &
    owner_pid=$!
    started+=("$owner_pid")
    for _ in $(seq 150); do
        owner=$(tr -d '\r\n' <"$work/owner")
        [ -n "$owner" ] && return 0
        sleep 0.2
    done
    fail "the owner window printed no handle"
}

# Shows a window to own at the window rectangle $1 $2 $3 $4; its handle is in $owner, its
# X window in $owner_x.
open_owner() {
    start_owner "$owner_program" "$@"
    owner_x=$(wait_for_window "$owner_pid" Owner)
}

close_owner() {
    kill -KILL "$owner_pid"
    wait "$owner_pid" 2>/dev/null || true
}

ask_owner() {
    wine "$owner_program" "$@" | tr -d '\r'
}

# Fails unless window $1 is $2 (enabled, disabled) while $3.
expect_window() {
    local state
    state=$(ask_owner enabled "$1")
    [ "$state" = "$2" ] || fail "window $1 is $state while $3, expected $2"
}

expect_owner() {
    expect_window "$owner" "$@"
}

# The X geometry of window $1 (its client area: there is no window manager) as
# "LEFT TOP WIDTH HEIGHT".
geometry() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y $WIDTH $HEIGHT"
}

transient_for() {
    local line
    line=$(xprop -id "$1" WM_TRANSIENT_FOR)
    case "$line" in
    *"window id # "*) printf '%d\n' "${line##*# }" ;;
    *) echo none ;;
    esac
}

# Opens the settings with the arguments given and fails unless they belong to the owner.
open_owned() {
    rm -f "$ini"
    start "$@"
    window=$(wait_for_window "$last" Settings)
    [ "$(transient_for "$window")" = "$owner_x" ] ||
        fail "$*: the settings are transient for $(transient_for "$window"), not the owner"
    expect_owner disabled "the settings are open"
}

# The centre of window $1 lies within window $2 (in X's pixels); with a third argument, it is
# $2's centre to a pixel (an odd difference in sizes rounds).
expect_centre_over() {
    local x y w h ox oy ow oh cx cy
    read -r x y w h <<<"$(geometry "$1")"
    read -r ox oy ow oh <<<"$(geometry "$2")"
    cx=$((x + w / 2)) cy=$((y + h / 2))
    ((cx >= ox && cx < ox + ow && cy >= oy && cy < oy + oh)) ||
        fail "the settings at $x,$y ${w}x$h are not over the owner at $ox,$oy ${ow}x$oh"
    [ -z "${3:-}" ] && return 0
    local dx=$((cx - ox - ow / 2)) dy=$((cy - oy - oh / 2))
    ((dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1)) ||
        fail "the settings' centre is $dx,$dy from the owner's"
}

# The client area of window $1 is "$2" (WIDTH HEIGHT): the designed size at the DPI.
expect_size() {
    local w h
    read -r _ _ w h <<<"$(geometry "$1")"
    [ "$w $h" = "$2" ] || fail "the settings' client area is $w $h, expected $2"
}

expect_on_screen() {
    local x y w h
    read -r x y w h <<<"$(geometry "$1")"
    ((x >= 0 && y >= 0 && x + w <= 800 && y + h <= 600)) ||
        fail "the settings at $x,$y ${w}x$h leave the 800x600 screen"
}

# Centred over an owner in the middle of the screen; the designed place (105,96 to 596,364)
# has its centre outside this owner.
open_owner 380 240 300 200
open_owned "/c:$owner"
expect_centre_over "$window" "$owner_x" exactly
expect_size "$window" "491 268"
echo "/c:<handle>: owned, centred over the owner, the owner disabled"

# Each way out enables the owner and gives it the activation before the program ends.
for way in save alt+F4 session; do
    [ "$way" = save ] || open_owned /C "$owner"
    case $way in
    save) xdotool mousemove --window "$window" 84 40 click 1 ;; # Save and Exit
    alt+F4) xdotool mousemove --window "$window" 300 200 key alt+F4 ;;
    session) ask_owner end-session ;;
    esac
    wait_for_end "$last"
    expect_file '401,8,,\r\n'
    expect_owner enabled "the settings are gone ($way)"
    [ "$(ask_owner foreground)" = "$owner" ] || fail "$way: the owner is not active again"
    echo "$way: the owner enabled and active again"
done
close_owner

# An owner in the screen's corner: centred, the settings would leave the screen.
open_owner 480 360 320 240
open_owned "/c:$owner"
expect_on_screen "$window"
expect_centre_over "$window" "$owner_x"
xdotool mousemove --window "$window" 300 200 key alt+F4
wait_for_end "$last"
expect_owner enabled "the settings are gone"
echo "an owner in the corner: the settings over it, within the screen"

# At 144 DPI (Windows' 150 %) they keep their designed size, half as many pixels again.
undo+=("wine reg delete 'HKCU\\Control Panel\\Desktop' /v LogPixels /f >/dev/null 2>&1")
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null
open_owned "/c:$owner"
eval "${undo[-1]}"
expect_size "$window" "736 402"
expect_on_screen "$window"
xdotool mousemove --window "$window" 300 200 key alt+F4
wait_for_end "$last"
echo "144 DPI: 736 x 402 within the screen"

# No window to own: free-standing at the designed place, any window named left enabled. The
# other desktop comes last: it covers the screen.
closed=$owner
close_owner
[ "$(ask_owner enabled "$closed")" = "no window" ] || fail "window $closed outlived its process"
start_owner "$owner_program" hidden
hidden=$owner
start_owner explorer /desktop=other,800x600 "$owner_program" 380 240 300 200
other=$owner
for argument in /c:garbage /c:0 "/c:${hidden}x" "/c:$closed" "/c:$hidden" "/c:$other"; do
    rm -f "$ini"
    start "$argument"
    window=$(wait_for_window "$last" Settings)
    [ "$(transient_for "$window")" = none ] || fail "$argument: the settings are owned"
    read -r x y _ <<<"$(geometry "$window")"
    [ "$x,$y" = "105,96" ] || fail "$argument: the settings opened at $x,$y, not 105,96"
    for named in "$hidden" "$other"; do
        expect_window "$named" enabled "$argument is open"
    done
    xdotool mousemove --window "$window" 84 40 click 1 # Save and Exit
    wait_for_end "$last"
    echo "$argument: free-standing at 105,96"
done
