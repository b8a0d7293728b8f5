#!/usr/bin/env bash
# The Debian package, installed where it cannot touch the machine: into a throwaway root
# (dpkg --root), in a private mount namespace with a private /run, so that neither the
# machine's files nor a running saver's lock are seen. lintian finds no error or warning; the
# programs are stripped, hardened, and their debug information is in gyrelle-dbgsym beside
# the package; the installed programs run (--version, the saver on an X server,
# gyrelle-render), both desktop entries are valid, both manual pages render, the MATE screen
# saver lists Gyrelle and runs it in its window and stops it, and removing the package leaves
# nothing behind.
# Usage: tests/package/deb.sh gyrelle_VERSION_amd64.deb
set -euo pipefail
if [ -z "${GYRELLE_PACKAGE_PRIVATE:-}" ]; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(--map-root-user)
    export GYRELLE_PACKAGE_PRIVATE=1
    exec unshare --mount --propagation private "${as_root[@]}" bash "$0" "$@"
fi
deb=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/harness.bash"
work=$(mktemp -d "${TMPDIR:-/tmp}/gyrelle-deb.XXXXXX")
xvfb=
started=()
cleanup() {
    local pid
    for pid in "${started[@]}" $xvfb; do
        kill -KILL "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    umount --lazy /usr 2>/dev/null || true
    rm -rf "$work"
} 2>/dev/null
trap cleanup EXIT
need_tools dpkg dpkg-deb lintian appstreamcli desktop-file-validate man Xvfb import convert identify \
    mate-screensaver mate-screensaver-command dbus-run-session
mount -t tmpfs -o mode=755 gyrelle-run /run
mkdir -m 700 -p "/run/user/$(id -u)"
mkdir -p "$work/home" && mkdir -m 700 "$work/runtime"
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
unset XDG_CONFIG_HOME XDG_DATA_DIRS
x_screen=640x480x24
source "$here/../support/x-server.bash"
source "$here/../support/processes.bash"
version=$(dpkg-deb -f "$deb" Version)

echo "== lintian"
lintian --display-info --tag-display-limit 0 "$deb" >"$work/lintian" 2>"$work/lintian.err" || true
grep -v '^running with root privileges' "$work/lintian.err" >&2 || true
! grep -q '^[EW]: ' "$work/lintian" || fail "lintian: $(cat "$work/lintian")"
notes=$(cat "$work/lintian")
echo "lintian: no error, no warning${notes:+; notes:
$notes}"

echo "== stripped, hardened, the debug information in gyrelle-dbgsym"
dbgsym=$(dirname "$deb")/gyrelle-dbgsym_${version}_$(dpkg-deb -f "$deb" Architecture).deb
[ -f "$dbgsym" ] || fail "no $(basename "$dbgsym") beside the package"
dpkg-deb -x "$deb" "$work/files"
dpkg-deb -x "$dbgsym" "$work/files"
for program in gyrelle gyrelle-render; do
    file=$work/files/usr/bin/$program
    ! readelf -S "$file" | grep -qE '\.(symtab|debug_info)' || fail "$program is not stripped"
    readelf -d "$file" | grep -q 'FLAGS_1.*NOW.*PIE' || fail "$program is not PIE with BIND_NOW"
    id=$(readelf -n "$file" | sed -n 's/^ *Build ID: //p')
    debug=$work/files/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
    readelf -S "$debug" 2>/dev/null | grep -q '\.debug_info' ||
        fail "gyrelle-dbgsym holds no debug information for $program (build ID ${id:-none})"
done
echo "both programs stripped, PIE, bound at load, their debug information in $(basename "$dbgsym")"

echo "== install into a throwaway root"
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
snapshot() { (cd "$root" && find . -path ./var/lib/dpkg -prune -o -print | sort); }
snapshot >"$work/before"
# The libraries it needs are the machine's: the throwaway root holds only this package.
dpkg --root="$root" --force-depends --force-not-root -i "$deb" >"$work/dpkg.log" 2>&1 ||
    fail "dpkg -i: $(cat "$work/dpkg.log")"
for file in usr/bin/gyrelle usr/bin/gyrelle-render usr/libexec/xscreensaver/gyrelle \
    usr/share/applications/gyrelle.desktop usr/share/applications/screensavers/gyrelle.desktop \
    usr/share/man/man6/gyrelle.6.gz usr/share/man/man1/gyrelle-render.1.gz \
    usr/share/doc/gyrelle/copyright usr/share/doc/gyrelle/changelog.gz \
    usr/share/icons/hicolor/48x48/apps/gyrelle.png usr/share/icons/hicolor/scalable/apps/gyrelle.svg; do
    [ -e "$root/$file" ] || fail "/$file not installed"
done
# What software centres show: the metainfo under the package's app id, valid.
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[ -e "${metainfo[0]}" ] || fail "no AppStream metainfo installed"
appstreamcli validate --no-net "${metainfo[@]}" >"$work/appstream" 2>&1 ||
    fail "metainfo: $(cat "$work/appstream")"
[ "$(readlink -f "$root/usr/libexec/xscreensaver/gyrelle")" = "$root/usr/bin/gyrelle" ] ||
    fail "libexec/xscreensaver/gyrelle does not lead to /usr/bin/gyrelle"
echo "installed: $(dpkg --root="$root" -L gyrelle | grep -c .) paths"

echo "== the installed programs"
[ "$("$root/usr/bin/gyrelle" --version | head -n 1)" = "gyrelle $version" ] || fail "gyrelle --version"
[ "$("$root/usr/bin/gyrelle-render" --version | head -n 1)" = "gyrelle-render $version" ] ||
    fail "gyrelle-render --version"
"$root/usr/bin/gyrelle" --help | grep -q '^Usage: gyrelle' || fail "gyrelle --help"
"$root/usr/bin/gyrelle-render" --seed 7 --ticks 3 --size 160x90 -o "$work/seven.png" ||
    fail "gyrelle-render failed"
[ "$(identify -format '%wx%h' "$work/seven.png")" = 160x90 ] || fail "no 160x90 picture"
[ "$(convert "$work/seven.png" -format '%[max]' info:)" != 0 ] || fail "gyrelle-render drew nothing"
start_x
"$root/usr/bin/gyrelle" /s 2>"$work/saver.err" &
saver=$!
started+=("$saver")
wait_for_drawing
kill -TERM "$saver"
wait_for_end "$saver"
echo "gyrelle $version: --version, --help, /s draws and ends on SIGTERM; gyrelle-render draws"

echo "== desktop entries and manual pages"
for entry in applications/gyrelle.desktop applications/screensavers/gyrelle.desktop; do
    # Hints (no main category for a screen saver's entry, as for every host's own) are not
    # errors.
    desktop-file-validate "$root/usr/share/$entry" >"$work/validate" 2>&1 ||
        fail "$entry is not valid: $(cat "$work/validate")"
done
for page in man6/gyrelle.6.gz man1/gyrelle-render.1.gz; do
    MANWIDTH=80 man --warnings -l "$root/usr/share/man/$page" >"$work/page" 2>"$work/page.err" ||
        fail "man -l $page failed: $(cat "$work/page.err")"
    [ ! -s "$work/page.err" ] || fail "man -l $page: $(cat "$work/page.err")"
    grep -q '^NAME' "$work/page" && grep -q "$version" "$work/page" ||
        fail "$page renders no NAME or no version"
done
echo "both entries valid, both pages render without a warning"

echo "== the MATE screen saver"
# The package's /usr laid over the machine's, in this namespace only: the host finds the
# entry and the program where the package puts them.
mount -t overlay gyrelle-usr -o "lowerdir=$root/usr:/usr" /usr
dbus-run-session -- bash "$here/mate-screensaver.bash" "$work" 2>"$work/session.log" ||
    fail "under the MATE screen saver: $(grep -v dbus-daemon "$work/session.log")"
# Lazily: a file of the package may still be open (the X server keeps what it loaded).
umount --lazy /usr

echo "== removal"
dpkg --root="$root" --force-not-root -P gyrelle >"$work/dpkg.log" 2>&1 ||
    fail "dpkg -P: $(cat "$work/dpkg.log")"
snapshot >"$work/after"
diff "$work/before" "$work/after" >"$work/diff" || fail "left behind: $(cat "$work/diff")"
! grep -q '^Package: gyrelle$' "$root/var/lib/dpkg/status" || fail "still in dpkg's status"
echo "purged: nothing left"
