# A private X server and a look at what it shows, for the tests of the real programs.
# The sourcing script provides $work (a private folder) and $x_screen (the default screen
# size), and may provide fail() (harness.bash otherwise); start_x sets $xvfb, which the script
# ends with stop_x when it is done. processes.bash is sourced beside it.
source "$(dirname "${BASH_SOURCE[0]}")/harness.bash"

# Starts Xvfb on a display number it picks itself, so parallel tests never collide, with
# screen 0 of size $1 ($x_screen by default); further arguments go to Xvfb (more screens).
start_x() {
    need_tools Xvfb xdotool import convert
    : >"$work/display" # empty before it starts, should a server have run before
    # -noreset: without it the server resets when its last client leaves, and a program
    # started during the reset cannot connect.
    Xvfb -displayfd 3 -screen 0 "${1:-$x_screen}" "${@:2}" -nolisten tcp -noreset \
        3>"$work/display" 2>"$work/xvfb.log" &
    xvfb=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(head -n1 "$work/display")"
}

# Ends the X server started last the way it cleans up after itself: SIGTERM (after SIGCONT,
# for a server a test stopped), so that its socket leaves /tmp/.X11-unix. SIGKILL only
# should it not end within 10 s.
stop_x() {
    [ -n "$xvfb" ] || return 0
    kill -CONT "$xvfb" 2>/dev/null || true
    kill -TERM "$xvfb" 2>/dev/null || true
    for _ in $(seq 100); do
        ended "$xvfb" && break
        sleep 0.1
    done
    ended "$xvfb" || kill -KILL "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    xvfb=
}

# True when anything on the screen is not black.
screen_lit() {
    import -window root -depth 8 "$work/screen.png" 2>/dev/null &&
        [ "$(convert "$work/screen.png" -format '%[max]' info:)" != 0 ]
}

# Waits (at most 30 s) until something is drawn.
wait_for_drawing() {
    for _ in $(seq 150); do
        screen_lit && return 0
        sleep 0.2
    done
    fail "nothing was drawn"
}

# Starts Xvfb at 1920x1080 and switches its output to a 1280x720 mode, so that a test can
# grow the screen while a program runs.
start_x_small() {
    need_tools xrandr
    start_x 1920x1080x24
    xrandr --newmode small 74.50 1280 1344 1472 1664 720 723 728 748 -hsync +vsync
    xrandr --addmode screen small
    xrandr --output screen --mode small
}

# Waits (at most 30 s) for a visible window titled $2 while process $1 runs, and prints its
# id; further arguments narrow xdotool's search (--pid, where the window's owner is known).
# --all: on its own xdotool takes a window that meets any one condition, so another
# process's window of the same title would do.
wait_for_titled_window() {
    local pid=$1 title=$2 id
    shift 2
    for _ in $(seq 150); do
        id=$(xdotool search --all --onlyvisible "$@" --name "^$title\$" 2>/dev/null | head -n1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$pid" 2>/dev/null || fail "process $pid ended without showing \"$title\""
        sleep 0.2
    done
    fail "no window \"$title\" from process $pid"
}

# Waits (at most 30 s) until window $1 holds the input focus.
wait_for_focus() {
    for _ in $(seq 150); do
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
        sleep 0.2
    done
    fail "window $1 never got the input focus"
}
