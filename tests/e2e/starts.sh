#!/usr/bin/env bash
# The saver at the delay the dialog's slider gives at its left end, 10 ms, where ticks come
# before its windows can be drawn in: many starts on large and two-screen servers, an X
# server that stalls just after the start, and outputs turned off and on and modes changed
# while it draws. No copy crashes: each still runs when looked at, and ends with status 0 on
# a key or on SIGTERM. Each X server ends with its socket gone.
source "$(dirname "$0")/lib.bash" "$1"
mkdir -p "$HOME/.config"

# Fails, naming $2 and the status, when process $1 has ended.
expect_running() {
    local status=0
    ended "$1" || return 0
    wait "$1" || status=$?
    fail "the saver ended $2 with status $status"
}

# Waits (at most 30 s) for a visible window of saver $1, failing as expect_running does.
wait_for_saver() {
    for _ in $(seq 150); do
        xdotool search --all --onlyvisible --pid "$1" --name '^ScreenSaver$' >/dev/null 2>&1 && return 0
        expect_running "$1" "$2"
        sleep 0.2
    done
    fail "no saver window from process $1 $2"
}

# Ends process $1 with a key (odd $2) or SIGTERM (even $2), and checks its status.
end_saver() {
    if [ $(($2 % 2)) -eq 1 ]; then
        xdotool key a
    else
        kill -TERM "$1"
    fi
    wait_for_end "$1"
}

# Ends the X server and checks that it took its socket with it. Other tests' servers may
# take the number at once: a socket there counts only if it is still the same file.
stop_x_cleanly() {
    local socket=/tmp/.X11-unix/X${DISPLAY#:} before
    before=$(stat -c '%i %z' "$socket") || fail "Xvfb made no socket $socket"
    stop_x
    [ "$(stat -c '%i %z' "$socket" 2>/dev/null)" != "$before" ] || fail "Xvfb left its socket $socket"
}

# $1 starts at the 10 ms delay on a server started with the further arguments.
starts_on() {
    local count=$1 saver
    shift
    start_x "$@"
    for i in $(seq "$count"); do
        start /s
        saver=$last
        wait_for_saver "$saver" "on start $i (Xvfb $*)"
        sleep 0.3
        expect_running "$saver" "on start $i (Xvfb $*)"
        end_saver "$saver" "$i"
    done
    stop_x_cleanly
    echo "$count starts on $*: no crash"
}

printf '10,10,0,1\r\n' >"$HOME/.config/gyrelle.ini"
starts_on 8 2560x1440x24
starts_on 6 4096x4096x24
starts_on 8 1920x1080x24 -screen 1 1920x1080x24 +xinerama

# The server stops 50 ms after the start and goes on a second later, at the shortest delay
# and at the default one.
start_x 1920x1080x24
stall=0
for delay in 10 300 10 300; do
    stall=$((stall + 1))
    printf '%s,10,0,1\r\n' "$delay" >"$HOME/.config/gyrelle.ini"
    start /s
    saver=$last
    sleep 0.05
    kill -STOP "$xvfb"
    sleep 1
    kill -CONT "$xvfb"
    wait_for_saver "$saver" "after the X server stalled (delay $delay ms)"
    sleep 0.3
    expect_running "$saver" "after the X server stalled (delay $delay ms)"
    end_saver "$saver" "$stall"
done
stop_x_cleanly
echo "stalled X server at start: no crash"

# The output goes off and on, and its mode changes, while the saver draws.
printf '10,10,0,1\r\n' >"$HOME/.config/gyrelle.ini"
start_x_small
start /s
saver=$last
wait_for_saver "$saver" "at start"
for round in 1 2 3 4; do
    # Xvfb turns the output off, then fails to shrink its screen to nothing, and says so.
    xrandr --output screen --off 2>/dev/null || true
    sleep 0.2
    expect_running "$saver" "with the output off (round $round)"
    xrandr --output screen --mode 1920x1080
    sleep 0.2
    expect_running "$saver" "with the output on at 1920x1080 (round $round)"
    xrandr --output screen --mode small
    sleep 0.2
    expect_running "$saver" "at 1280x720 (round $round)"
done
wait_for_saver "$saver" "after the output changes"
sleep 0.3
expect_running "$saver" "after the output changes"
end_saver "$saver" 1
stop_x_cleanly
echo "outputs off and on, modes changed: no crash"
