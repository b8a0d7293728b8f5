#!/usr/bin/env bash
# The Debian source package, built as a Debian build daemon builds it: in a bare Debian 12
# (debootstrap --variant=buildd) with nothing added but the build dependencies it declares
# (apt-get build-dep), by an unprivileged user, with no network and no display, the unit tests
# included. lintian finds no error or warning in the source package nor in what it built.
# The bare root and the packages downloaded are kept in CACHE (build/debian-root by default);
# each run lays a fresh layer over that root, so nothing of a run reaches the next.
# Needs root (debootstrap, chroot) and Debian's mirrors (GYRELLE_DEBIAN_MIRROR, by default
# http://deb.debian.org/debian, and GYRELLE_DEBIAN_SECURITY, http://deb.debian.org/debian-security).
# Usage: tests/package/source.sh gyrelle_VERSION.dsc [CACHE]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/harness.bash"
[ "$(id -u)" -eq 0 ] || fail "needs root: debootstrap and chroot"
if [ -z "${GYRELLE_SOURCE_PRIVATE:-}" ]; then
    export GYRELLE_SOURCE_PRIVATE=1
    # Its own mounts and processes: all of them end with it.
    exec unshare --mount --propagation private --pid --fork bash "$0" "$@"
fi
dsc=$(realpath "$1")
cache=$(realpath -m "${2:-$here/../../build/debian-root}")
mirror=${GYRELLE_DEBIAN_MIRROR:-http://deb.debian.org/debian}
security=${GYRELLE_DEBIAN_SECURITY:-http://deb.debian.org/debian-security}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
need_tools debootstrap lintian dpkg-source
work=$(mktemp -d "${TMPDIR:-/tmp}/gyrelle-source.XXXXXX")
trap 'umount --recursive --lazy "$work/root" 2>/dev/null || true; rm -rf "$work"' EXIT
step=$SECONDS
took() { echo "$1 ($((SECONDS - step)) s)" && step=$SECONDS; }

echo "== the bare Debian 12"
base=$cache/bookworm
mkdir -p "$cache/archives/partial"
if [ ! -f "$base/.complete" ]; then
    rm -rf "$base"
    debootstrap --variant=buildd --cache-dir="$cache/archives" bookworm "$base" "$mirror" \
        >"$work/debootstrap.log" 2>&1 || fail "debootstrap: $(tail -n 20 "$work/debootstrap.log")"
    rm -f "$base"/var/cache/apt/archives/*.deb
    touch "$base/.complete"
    took "made in $base"
else
    took "kept in $base"
fi

echo "== its build dependencies"
root=$work/root
mkdir -p "$root" "$work/upper" "$work/overlay"
mount -t overlay gyrelle-build-root \
    -o "lowerdir=$base,upperdir=$work/upper,workdir=$work/overlay" "$root"
mount -t proc proc "$root/proc"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
mount --bind "$cache/archives" "$root/var/cache/apt/archives"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# Debian 12 as it is now: its point release, updates and security updates.
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
EOF
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
mkdir "$root/build"
cp "$dsc" "$root/build/"
for file in $(sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]* [0-9]* //p' "$dsc"); do
    cp "$(dirname "$dsc")/$file" "$root/build/"
done
name=$(basename "$dsc")
in_root apt-get update -qq >"$work/apt.log" 2>&1 || fail "apt-get update: $(cat "$work/apt.log")"
in_root env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq --no-install-recommends \
    -o Dpkg::Options::=--force-unsafe-io \
    "/build/$name" >"$work/apt.log" 2>&1 || fail "apt-get build-dep: $(tail -n 20 "$work/apt.log")"
took "installed: $(grep -c '^Setting up ' "$work/apt.log") packages"

echo "== dpkg-buildpackage, unprivileged, with no network"
in_root useradd --home-dir /build --no-create-home builder
chown -R "$(in_root id -u builder):$(in_root id -g builder)" "$root/build"
unshare --net chroot "$root" runuser -u builder -- env -i PATH=/usr/bin:/bin LANG=C.UTF-8 \
    HOME=/build DEB_BUILD_OPTIONS="parallel=$jobs" \
    sh -c "cd /build && dpkg-source -x $name source && cd source && dpkg-buildpackage --no-sign" \
    >"$work/build.log" 2>&1 ||
    fail "dpkg-buildpackage: $(grep -m 1 -A 8 -E '^CMake Error|error:|tests failed' \
        "$work/build.log" || tail -n 40 "$work/build.log")"
grep -q '^100% tests passed' "$work/build.log" || fail "the unit tests did not run in the build"
took "built; $(grep '^100% tests passed' "$work/build.log")"

echo "== lintian"
lintian --display-info --tag-display-limit 0 "$dsc" "$root"/build/*.deb >"$work/lintian" \
    2>"$work/lintian.err" || true
grep -v '^running with root privileges' "$work/lintian.err" >&2 || true
! grep -q '^[EW]: ' "$work/lintian" || fail "lintian: $(cat "$work/lintian")"
notes=$(cat "$work/lintian")
took "no error, no warning${notes:+; notes:
$notes}"
