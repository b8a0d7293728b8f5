#!/usr/bin/env bash
# Saves at the edges, in the real program: the session ending while a save fails ends the
# dialog with one line on standard error and no box; with no place at all for a settings file
# the saver runs on the defaults, says so in one line and writes nothing anywhere.
source "$(dirname "$0")/lib.bash" "$1"
start_x 1024x768x24
unset QT_QPA_PLATFORM
settings="$HOME/.config/gyrelle.ini"

# A folder where the file should be: every save fails.
mkdir -p "$settings"
for signal in TERM INT HUP; do
    "$gyrelle" /c 2>"$work/said" & # takes SIGINT though a background job starts without it
    last=$!
    started+=("$last")
    wait_for_titled_window "$last" Settings --pid "$last" >/dev/null
    kill "-$signal" "$last"
    wait_for_end "$last" 10
    lines=$(grep -c '^gyrelle: ' "$work/said" || true)
    [ "$lines" -eq 1 ] && grep -q "^gyrelle: the settings could not be saved.*$settings" "$work/said" ||
        fail "SIG$signal while the save fails said: $(cat "$work/said")"
done
rmdir "$settings"
echo "the session ending while a save fails: one line, the dialog ends"

# No HOME, no XDG_CONFIG_HOME, and a user the system has no entry for.
if ! unshare --user --map-user=54321 --map-group=54321 true 2>/dev/null; then
    echo "no user namespace here: the case without a home is left out"
    exit 0
fi
mkdir "$work/current"
touch -d '-1 hour' "$work/current/.gyrelle-ff.tmp" # as an earlier save of ours would leave it
# Such a user's lock is in /tmp/gyrelle-<uid>: a /tmp of its own keeps it within the test. The
# folder it runs in is entered, and the program opened, before /tmp is covered, and the
# program runs through that descriptor: the tree may live under /tmp.
(cd "$work/current" && exec 3<"$gyrelle" && exec unshare --mount --propagation private sh -c \
    'mount -t tmpfs gyrelle-tmp /tmp && exec env -u HOME -u XDG_CONFIG_HOME \
         unshare --user --map-user=54321 --map-group=54321 /proc/self/fd/3 /s' 2>"$work/said") &
last=$!
started+=("$last")
wait_for_titled_window "$last" ScreenSaver >/dev/null
kill -TERM "$last"
wait_for_end "$last"
[ "$(grep -c '^gyrelle: ' "$work/said" || true)" -eq 1 ] &&
    grep -q '^gyrelle: no place for a settings file.*runs on the defaults$' "$work/said" ||
    fail "without a home the saver said: $(cat "$work/said")"
[ "$(ls -A "$work/current")" = .gyrelle-ff.tmp ] ||
    fail "without a home the current folder holds: $(ls -A "$work/current")"
echo "no place for a settings file: the defaults, one line, nothing written"
