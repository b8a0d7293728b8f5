#!/usr/bin/env bash
# The tests wherever a tree may live: the committed tree cloned into each place below, built
# with the default preset and tested there. A test that changes user, covers a folder or
# names a path must hold in all of them.
# Usage: tests/locations.sh [JOBS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/support/harness.bash"
source_tree=$(cd "$here/.." && pwd)
jobs=${1:-$(nproc)}
need_tools git cmake ctest unshare mount

made=()
cleanup() {
    local folder
    for folder in "${made[@]}"; do
        rm -rf "$folder"
    done
}
trap cleanup EXIT

# A fresh folder under $1 for one location, in $base.
fresh_under() {
    base=$(mktemp -d "$1/gyrelle-location.XXXXXX")
    made+=("$base")
}

# Clones the committed tree to $1, builds it in $2 and runs its tests; with $3 = read-only,
# the tree is read-only while it is built and tested (a bind mount in a namespace of its own).
build_and_test() {
    local tree=$1 build=$2 mode=${3:-}
    git clone --quiet --no-hardlinks "$source_tree" "$tree"
    local steps='cmake --preset default -S "$0" -B "$1" >/dev/null &&
        cmake --build "$1" -j "$2" >/dev/null &&
        ctest --test-dir "$1" -j "$2" --output-on-failure >"$1.log" 2>&1 ||
        { grep -v "^ *Start \|Passed" "$1.log" | tail -n 150; exit 1; }'
    if [ "$mode" = read-only ]; then
        local as_root=()
        [ "$(id -u)" -eq 0 ] || as_root=(--map-root-user)
        unshare --mount --propagation private "${as_root[@]}" sh -c \
            'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" && '"$steps" \
            "$tree" "$build" "$jobs"
    else
        sh -c "$steps" "$tree" "$build" "$jobs"
    fi
}

# A folder only its owner may enter, as /root is for root: the tests that run as another user
# must not need to reach the tree.
private_base() {
    if [ "$(id -u)" -eq 0 ] && [ -d /root ]; then
        fresh_under /root
    else
        fresh_under "${HOME:-/tmp}"
    fi
    chmod 700 "$base"
}

failed=()
try() {
    local name=$1
    shift
    echo "-- $name"
    if "$@"; then
        echo "-- $name: passed"
    else
        echo "-- $name: FAILED"
        failed+=("$name")
    fi
}

in_folder() {
    "$1"
    build_and_test "$base/gyrelle" "$base/gyrelle/build/default"
}
tmp_base() { fresh_under /tmp; }
srv_base() { fresh_under /srv; }
odd_base() {
    fresh_under /tmp
    base="$base/a folder with spaces, and ünïcødé"
    mkdir "$base"
}
read_only_tree() {
    fresh_under /tmp
    build_and_test "$base/source" "$base/build" read-only
}

try "a folder only its owner may enter" in_folder private_base
try "/tmp" in_folder tmp_base
if [ -w /srv ]; then
    try "/srv" in_folder srv_base
fi
try "a path with spaces and non-ASCII letters" in_folder odd_base
try "a read-only tree built out of it" read_only_tree

[ "${#failed[@]}" -eq 0 ] || fail "failed in: ${failed[*]}"
echo "every location passed"
