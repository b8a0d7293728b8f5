# A private X server and a look at what it shows, for the tests of the real programs.
# The sourcing script provides $work (a private folder), fail() and $x_screen (the default
# screen size); start_x sets $xvfb, which the script ends when it is done.

# Starts Xvfb on a display number it picks itself, so parallel tests never collide. $1 is
# the first screen's size; further arguments go to Xvfb as they are (more screens).
start_x() {
    for tool in Xvfb xdotool import convert; do
        command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps test installs it)"
    done
    # -noreset: without it the server resets when its last client leaves, and a program
    # started during the reset cannot connect.
    Xvfb -displayfd 3 -screen 0 "${1:-$x_screen}" "${@:2}" -nolisten tcp -noreset 3>"$work/display" \
        2>"$work/xvfb.log" &
    xvfb=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(head -n1 "$work/display")"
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
    command -v xrandr >/dev/null || fail "xrandr is missing (scripts/deps test installs it)"
    start_x 1920x1080x24
    xrandr --newmode small 74.50 1280 1344 1472 1664 720 723 728 748 -hsync +vsync
    xrandr --addmode screen small
    xrandr --output screen --mode small
}

# Waits (at most 30 s) for a visible window titled $2 while process $1 runs, and prints its
# id; further arguments narrow xdotool's search (--pid, where the window's owner is known).
wait_for_titled_window() {
    local pid=$1 title=$2 id
    shift 2
    for _ in $(seq 150); do
        id=$(xdotool search --onlyvisible "$@" --name "^$title\$" 2>/dev/null | head -n1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$pid" 2>/dev/null || fail "process $pid ended without showing \"$title\""
        sleep 0.2
    done
    fail "no window \"$title\" from process $pid"
}
