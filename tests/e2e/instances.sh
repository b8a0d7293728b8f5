#!/usr/bin/env bash
# One saver per user: a second copy ends at once, of two started together exactly one runs,
# a copy killed outright does not block the next, and SIGTERM ends a saver quietly. A copy
# started with no login session and one started inside a session see each other; what
# another user makes in the places where a lock might be looked for stops nothing.
source "$(dirname "$0")/lib.bash" "$1"
start_x

saver_windows() { (xdotool search --onlyvisible --name '^ScreenSaver$' 2>/dev/null || true) | wc -l; }

start /s
first=$last
wait_for_window "$first" >/dev/null
start /s
wait_for_end "$last"
[ "$(saver_windows)" -eq 1 ] || fail "a second copy opened a window"
kill -TERM "$first"
wait_for_end "$first"
echo "second copy: refused; SIGTERM: ended quietly"

start /s
a=$last
start /s
b=$last
status=0
wait -n "$a" "$b" || status=$?
[ "$status" -eq 0 ] || fail "the refused copy ended with status $status"
if kill -0 "$a" 2>/dev/null; then runner=$a; else runner=$b; fi
wait_for_window "$runner" >/dev/null
[ "$(saver_windows)" -eq 1 ] || fail "both copies opened a window"
kill -HUP "$runner"
wait_for_end "$runner"
echo "started together: exactly one ran"

start /s
crashed=$last
wait_for_window "$crashed" >/dev/null
kill -KILL "$crashed"
wait "$crashed" 2>/dev/null || true
start /s
wait_for_window "$last" >/dev/null
kill -INT "$last"
wait_for_end "$last"
echo "after a killed copy: the next runs"

# No login session (no runtime folder, as a saver started at boot), then a session with its
# runtime folder and another HOME: the same lock, for the saver and for the dialog.
session=/run/user/$(id -u)
if [ "$GYRELLE_E2E_PRIVATE" != shared ]; then
    mkdir -p /run/user
    rm -rf "$session"
elif [ ! -d "$session" ]; then
    session=$work/runtime
fi
(unset XDG_RUNTIME_DIR && exec "$gyrelle" /s) &
first=$!
started+=("$first")
wait_for_window "$first" >/dev/null
[ "$GYRELLE_E2E_PRIVATE" = shared ] || mkdir -m 700 "$session"
mkdir -p "$work/other-home"
for opening in /s /c; do
    (XDG_RUNTIME_DIR=$session HOME=$work/other-home exec "$gyrelle" "$opening") &
    last=$!
    started+=("$last")
    wait_for_end "$last"
done
[ "$(saver_windows)" -eq 1 ] || fail "a copy in the session opened a window"
kill -TERM "$first"
wait_for_end "$first"
echo "no session, then a session: one lock"

# Another user makes, before the victim starts anything, the folders and files where a
# lock might be looked for (the shared /tmp, the victim's runtime folder, open to all): the
# victim's saver and dialog start all the same. Needs root, to be two other users.
if [ "$GYRELLE_E2E_PRIVATE" != 1 ]; then
    echo "another user's folders: skipped (needs root and a private namespace)"
    exit 0
fi
victim=$((60000 + $$ % 5000))
attacker=$((victim + 1))
mkdir -m 700 /run/victim-home
chown "$victim:$victim" /run/victim-home
give_home "$victim" /run/victim-home
install -m 755 "$gyrelle" /run/gyrelle-copy
# Run in a namespace of its own, whose /tmp the attacker has filled; the window is the
# victim's program's, whose pid this is.
start_as_victim() {
    unshare --mount --propagation private sh -c '
        mount -t tmpfs -o mode=1777 gyrelle-tmp /tmp
        for folder in /tmp/gyrelle-$1 /run/user/$1; do
            mkdir -p "$folder" && : >"$folder/gyrelle.lock"
            chmod 777 "$folder" && chown -R "$2:$2" "$folder"
        done
        shift 2
        exec setpriv --reuid="$0" --regid="$0" --clear-groups env -u XDG_RUNTIME_DIR \
            HOME=/run/victim-home /run/gyrelle-copy "$@"' "$victim" "$victim" "$attacker" "$@" &
    last=$!
    started+=("$last")
}
start_as_victim /s
wait_for_window "$last" >/dev/null
kill -TERM "$last"
wait_for_end "$last"
start_as_victim /c
wait_for_titled_window "$last" Settings >/dev/null
kill -TERM "$last"
wait_for_end "$last"
echo "another user's folders: the saver and the dialog started"
