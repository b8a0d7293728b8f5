#!/usr/bin/env bash
# The process around the windows: no display ends with one line and status 1; the session
# ending (SIGTERM or SIGHUP) saves the dialog once; a hang-up ignored by nohup stays ignored;
# a FIFO settings file never blocks the saver; one lock per user whatever the environment, and
# no second saver when none can be had.
source "$(dirname "$0")/lib.bash" "$1"
settings="$HOME/.config/gyrelle.ini"

for mode in /s /c; do
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$gyrelle" "$mode" 2>"$work/said" ||
        status=$?
    [ "$status" -eq 1 ] || fail "$mode without a display ended with status $status"
    [ "$(wc -l <"$work/said")" -eq 1 ] && grep -q 'no display could be opened' "$work/said" ||
        fail "$mode without a display said: $(cat "$work/said")"
done
echo "no display: one line, status 1"

start_x 1024x768x24
unset QT_QPA_PLATFORM

wait_for_dialog() {
    for _ in $(seq 150); do
        xdotool search --all --onlyvisible --pid "$1" --name '^Settings$' >/dev/null 2>&1 && return 0
        kill -0 "$1" 2>/dev/null || fail "gyrelle /c ended without showing the dialog"
        sleep 0.2
    done
    fail "no Settings window"
}

for signal in TERM HUP; do
    rm -f "$settings"
    start /c
    wait_for_dialog "$last"
    kill "-$signal" "$last"
    wait_for_end "$last"
    printf '401,8,,\r\n' >"$work/expected"
    cmp -s "$work/expected" "$settings" || fail "SIG$signal to the dialog: no save"
done
echo "the session ending saves the dialog"

(trap '' HUP && exec "$gyrelle" /s) &
last=$!
started+=("$last")
wait_for_window "$last" >/dev/null
kill -HUP "$last"
sleep 1
ended "$last" && fail "nohup's ignored SIGHUP ended the saver"
kill -TERM "$last"
wait_for_end "$last"
echo "nohup: the hang-up stays ignored"

# SIGTERM while the first start writes the defaults: the settings file is there and whole, or
# not there, and no temporary file is left beside it. The toolkit's threads start after the
# signals are held back, so none of them can take one in the middle of the save.
config="$HOME/.config"
for round in $(seq 60); do
    rm -rf "$config"
    start /s
    sleep "0.$((RANDOM % 3))$((RANDOM % 10))$((RANDOM % 10))"
    kill -TERM "$last"
    status=0
    wait "$last" || status=$?
    # 143: the signal came before the program had begun, and ended it by default.
    [ "$status" -eq 0 ] || [ "$status" -eq 143 ] || fail "round $round: status $status"
    leftovers=$(find "$config" -name '.gyrelle-*' 2>/dev/null || true)
    [ -z "$leftovers" ] || fail "round $round: SIGTERM left $leftovers"
    if [ -e "$settings" ]; then
        [ "$(tail -c 2 "$settings" | od -An -c | tr -d ' ')" = '\r\n' ] ||
            fail "round $round: a cut settings file: $(od -c "$settings")"
    fi
done
mkdir -p "$config" # a round ended before the folder was made leaves none
echo "SIGTERM at the first write: never a temporary file or a cut settings file"

# A FIFO for a settings file is neither waited on nor replaced: the saver runs on the defaults.
rm -f "$settings"
mkfifo "$settings"
start /s
wait_for_window "$last" >/dev/null
kill -TERM "$last"
wait_for_end "$last"
[ -p "$settings" ] || fail "the FIFO was replaced"
rm -f "$settings"
echo "a FIFO settings file: not read, not replaced"

# Another environment (an idle daemon's) finds the same lock.
start /s
first=$last
wait_for_window "$first" >/dev/null
mkdir -p "$work/elsewhere"
for runtime in "" "relative" "$work/elsewhere"; do
    (cd "$work/elsewhere" && XDG_RUNTIME_DIR="$runtime" exec "$gyrelle" /s) &
    last=$!
    started+=("$last")
    wait_for_end "$last"
done
kill -TERM "$first"
wait_for_end "$first"
echo "one lock whatever XDG_RUNTIME_DIR says"

if [ "$GYRELLE_E2E_PRIVATE" != shared ]; then
    # The host renamed while a saver runs: the machine's runtime folder still holds its lock.
    mkdir -p -m 700 "/run/user/$(id -u)"
    host=$(uname -n)
    hostname gyrelle-before
    start /s
    first=$last
    wait_for_window "$first" >/dev/null
    hostname gyrelle-after
    start /s
    wait_for_end "$last"
    kill -TERM "$first"
    wait_for_end "$first"
    hostname "$host"
    rm -rf /run/user
    echo "a host renamed: still one saver"
fi

# A home writable by the user's own private group is the user's; one writable by a group of
# others is refused with a line that says so. Only root can give the home another group.
home_folder=$(password_home "$(id -u)")
if [ "$GYRELLE_E2E_PRIVATE" = 1 ] && [ -z "$(getent group root | cut -d: -f4)" ]; then
    chgrp root "$home_folder"
    chmod 775 "$home_folder"
    start /s
    wait_for_window "$last" >/dev/null
    kill -TERM "$last"
    wait_for_end "$last"
    if getent group users >/dev/null; then
        chgrp users "$home_folder"
        "$gyrelle" /s 2>"$work/said" || fail "a refused start ended with status $?"
        grep -q "(its folder can be changed by other users), so the saver is not started" \
            "$work/said" || fail "a home open to a group said: $(cat "$work/said")"
        chgrp root "$home_folder"
    fi
    chmod 700 "$home_folder"
    echo "a home of the user's private group: a saver; open to a group: refused, saying so"
fi

rm -f "$lock_file"
# Without a private home this is the machine's own lock: it gets its lock file back.
trap 'rmdir "$lock_file" 2>/dev/null || true; cleanup' EXIT
mkdir "$lock_file"
"$gyrelle" /s 2>"$work/said" || fail "a refused start ended with status $?"
grep -q "no lock could be had in $lock_file" "$work/said" || fail "said: $(cat "$work/said")"
rmdir "$lock_file"
echo "no lock: said why, no saver"
