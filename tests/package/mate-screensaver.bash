# Run by deb.sh in a D-Bus session of its own, with the package laid over /usr and an X
# server on $DISPLAY: the MATE screen saver, set to Gyrelle alone, runs `gyrelle /s` in the
# window it hands over when told to start, the settings open meanwhile, and Gyrelle ends when
# told to stop.
# Usage: bash mate-screensaver.bash WORK_FOLDER
set -euo pipefail
work=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/x-server.bash"
source "$here/../support/processes.bash"
host=
cleanup() {
    [ -z "$host" ] || kill -KILL "$host" 2>/dev/null || true
    wait 2>/dev/null || true
} 2>/dev/null
trap cleanup EXIT

# Its settings in a file of this test (no dconf), as a MATE session would have them: one
# theme, the package's entry; no lock, and no start on idle.
export GSETTINGS_BACKEND=keyfile XDG_CONFIG_HOME=$work/mate-config XDG_CURRENT_DESKTOP=MATE
# No accessibility bus: it would outlive the session.
export NO_AT_BRIDGE=1 GTK_A11Y=none
gsettings set org.mate.screensaver mode single
gsettings set org.mate.screensaver themes "['screensavers-gyrelle']"
gsettings set org.mate.screensaver lock-enabled false
gsettings set org.mate.screensaver idle-activation-enabled false

mate-screensaver --no-daemon >"$work/mate.log" 2>&1 &
host=$!
for _ in $(seq 100); do
    mate-screensaver-command --query >/dev/null 2>&1 && break
    sleep 0.1
done
mate-screensaver-command --activate >/dev/null || fail "mate-screensaver did not start: $(cat "$work/mate.log")"

saver=
for _ in $(seq 150); do
    saver=$(pgrep -P "$host" || true)
    [ -n "$saver" ] && break
    sleep 0.2
done
[ -n "$saver" ] || fail "mate-screensaver started no saver: $(cat "$work/mate.log")"
[ "$(wc -w <<<"$saver")" -eq 1 ] || fail "more than one saver: $saver"
[ "$(tr '\0' ' ' <"/proc/$saver/cmdline")" = "gyrelle /s " ] ||
    fail "it ran $(tr '\0' ' ' <"/proc/$saver/cmdline")"
window=$(tr '\0' '\n' <"/proc/$saver/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
[ -n "$window" ] || fail "gyrelle got no XSCREENSAVER_WINDOW"
wait_for_drawing
for _ in $(seq 50); do
    xwininfo -children -id "$window" 2>/dev/null | grep -q '"ScreenSaver"' && break
    sleep 0.2
done
xwininfo -children -id "$window" | grep -q '"ScreenSaver"' || fail "gyrelle drew outside the host's window"
echo "mate-screensaver ran 'gyrelle /s' in its window $window, and it draws"

# The copy in the host's window is the host's to count: meanwhile the settings open. (That a
# full-screen saver still starts beside a hosted one, and only one, is e2e.embedded's.)
gyrelle /c >"$work/dialog.log" 2>&1 &
dialog=$!
wait_for_titled_window "$dialog" Settings --pid "$dialog" >/dev/null
kill -TERM "$dialog"
wait_for_end "$dialog"
[ -d "/proc/$saver" ] || fail "the host's gyrelle ended with the settings: $(cat "$work/mate.log")"
echo "while the host runs it: the settings open"

mate-screensaver-command --deactivate >/dev/null
for _ in $(seq 100); do
    [ -d "/proc/$saver" ] || break
    sleep 0.1
done
[ ! -d "/proc/$saver" ] || fail "gyrelle still runs after the host stopped it"
mate-screensaver-command --exit >/dev/null 2>&1 || true
wait_for_end "$host" 10 || true
host=
echo "told to stop: gyrelle ended"
