#!/usr/bin/env bash
# Runs the settings-file tests as an unprivileged user, so that permission bits bind (CI runs
# as root, for whom they do not). As root the tests run as nobody from a private copy any user
# may execute; as anyone else they run as they are.
# Usage: as-unprivileged-user.sh path/to/gyrelle_core_tests
set -euo pipefail
filter='--gtest_filter=SettingsFile*'
if [ "$(id -u)" -ne 0 ]; then
    exec "$1" "$filter"
fi
# In /tmp, whatever TMPDIR says, and run from there: the tree and TMPDIR may be in a folder
# nobody may enter (a clone in /root).
work=$(mktemp -d /tmp/gyrelle-unprivileged.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$1" "$work/tests"
mkdir -m 1777 "$work/tmp"
cd "$work"
TMPDIR="$work/tmp" setpriv --reuid=65534 --regid=65534 --clear-groups "$work/tests" "$filter"
