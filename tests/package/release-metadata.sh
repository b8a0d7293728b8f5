#!/usr/bin/env bash
# The release metadata (packaging/release.env) and what the Debian path makes of it
# (packaging/debian/generate), in trees of its own: a release is refused, and nothing made,
# until every field names a real contact; a release's fields reach debian/control, changelog
# and copyright as written; a test build names no one and is UNRELEASED; a changelog behind
# the version and a value shell and CMake could read apart are refused; CMake reads what shell
# reads.
# Usage: tests/package/release-metadata.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
source "$here/../support/harness.bash"
need_tools cmake dpkg-parsechangelog
# Releases unless a case asks for a test build, whatever the caller builds.
unset GYRELLE_TEST_BUILD
work=$(mktemp -d "${TMPDIR:-/tmp}/gyrelle-release.XXXXXX")
trap 'rm -rf "$work"' EXIT
tree=$work/tree
version=$(sed -n '1s/^gyrelle (\([^)]*\)).*/\1/p' "$repo/debian/changelog.in")

# make_tree VERSION MAINTAINER HOMEPAGE BUGS [APP_ID]: a tree with the project's templates,
# generator and licence, and that metadata (an app id of a real domain unless given).
make_tree() {
    rm -rf "$tree"
    mkdir -p "$tree/debian" "$tree/packaging/debian" "$tree/cmake"
    cp "$repo"/debian/*.in "$tree/debian/"
    cp "$repo/packaging/release.bash" "$tree/packaging/"
    cp "$repo/packaging/debian/generate" "$tree/packaging/debian/"
    cp "$repo/cmake/Release.cmake" "$tree/cmake/"
    cp "$repo/LICENSE" "$tree/"
    local name value
    local app_id=${5-org.gyrelle.Gyrelle}
    for name in GYRELLE_VERSION GYRELLE_MAINTAINER GYRELLE_HOMEPAGE GYRELLE_BUGS; do
        value=$1 && shift
        echo "$name=\"$value\""
    done >"$tree/packaging/release.env"
    echo "GYRELLE_APP_ID=\"$app_id\"" >>"$tree/packaging/release.env"
}
generate() { "$tree/packaging/debian/generate" "$tree" >"$work/out" 2>&1; }
# What cmake/Release.cmake reads from the tree's metadata, in $work/out (a script's source
# folder is the one it runs in).
read_with_cmake() {
    cat >"$work/read.cmake" <<'EOF'
include(cmake/Release.cmake)
message("${GYRELLE_VERSION}|${GYRELLE_MAINTAINER}|${GYRELLE_HOMEPAGE}|${GYRELLE_BUGS}")
EOF
    (cd "$tree" && cmake -P "$work/read.cmake") >"$work/out" 2>&1
}
# refused WHY: generate fails, says WHY, and makes no file.
refused() {
    ! generate || fail "not refused"
    grep -qF -- "$1" "$work/out" || fail "refused without saying \"$1\": $(cat "$work/out")"
    [ ! -e "$tree/debian/control" ] || fail "refused, yet made debian/control"
}
# has FILE LINE, lacks FILE PATTERN: of the debian/FILE made.
has() { grep -qxF -- "$2" "$tree/debian/$1" || fail "debian/$1 lacks \"$2\": $(made "$1")"; }
lacks() { ! grep -q -- "$2" "$tree/debian/$1" || fail "debian/$1 has $2: $(made "$1")"; }
made() { cat "$tree/debian/$1"; }

person="Ann O'Ther & Co <ann@gyrelle.org>"
home="https://gyrelle.org/?a=1&b=2"
bugs=mailto:bugs@gyrelle.org
echo "== releases refused"
while IFS='|' read -r maintainer homepage bugs_at why; do
    fail_case="$maintainer|$homepage|$bugs_at"
    make_tree "$version" "$maintainer" "$homepage" "$bugs_at"
    refused "$why"
done <<EOF
|||GYRELLE_MAINTAINER is not "Full Name <address>"
ann@gyrelle.org|$home|$bugs|GYRELLE_MAINTAINER is not "Full Name <address>"
Ann Other <ann@noreply.gyrelle.invalid>|$home|$bugs|GYRELLE_MAINTAINER is at noreply.gyrelle.invalid
$person||$bugs|GYRELLE_HOMEPAGE is not an https:// address
$person|http://gyrelle.org/|$bugs|GYRELLE_HOMEPAGE is not an https:// address
$person|https://www.example.com/gyrelle|$bugs|GYRELLE_HOMEPAGE is at www.example.com, a domain
$person|$home||GYRELLE_BUGS is not an https:// or mailto: address
$person|$home|mailto:bugs@lists.gyrelle.test|GYRELLE_BUGS is at lists.gyrelle.test, a domain
EOF
for app_id in "" gyrelle org.gyrelle invalid.gyrelle.Gyrelle com.example.Gyrelle; do
    fail_case="app id $app_id"
    make_tree "$version" "$person" "$home" "$bugs" "$app_id"
    case $app_id in
    *example* | invalid.*) refused "GYRELLE_APP_ID is under" ;;
    *) refused "GYRELLE_APP_ID is not a reverse-DNS name" ;;
    esac
done
fail_case="a changelog behind"
make_tree 9.9.9 "$person" "$home" "$bugs"
refused "add an entry for 9.9.9"
fail_case="a value with \$"
make_tree "$version" "Ann \$USER <ann@gyrelle.org>" "$home" "$bugs"
refused 'not one of'
! read_with_cmake || fail "CMake read a value with \$"
grep -q 'not NAME="value"' "$work/out" || fail "CMake: $(cat "$work/out")"
echo "refused: no maintainer, none with an address, one at a domain for tests, no https home" \
    "page or one for tests, no bug address or one for tests, a changelog behind, a \$ in a value"

echo "== a release"
fail_case=release
make_tree "$version" "$person" "$home" "$bugs"
generate || fail "refused: $(cat "$work/out")"
has control "Maintainer: $person"
has control "Homepage: $home"
dpkg-parsechangelog -l "$tree/debian/changelog" >"$work/changes"
grep -qxF "Maintainer: $person" "$work/changes" || fail "the changelog: $(cat "$work/changes")"
grep -qxF "Distribution: unstable" "$work/changes" || fail "the changelog: $(cat "$work/changes")"
has copyright "Upstream-Contact: $person"
has copyright " $bugs"
has copyright "Source: $home"
has copyright " Permission is hereby granted, free of charge, to any person obtaining a copy"
lacks copyright '@[A-Z_]*@'
read_with_cmake || fail "CMake: $(cat "$work/out")"
[ "$(cat "$work/out")" = "$version|$person|$home|$bugs" ] || fail "CMake read $(cat "$work/out")"
echo "control, changelog and copyright name them as written; CMake reads the same"

echo "== a test build"
fail_case="test build"
make_tree "$version" "" "" "$bugs"
GYRELLE_TEST_BUILD=1 generate || fail "refused: $(cat "$work/out")"
has control "Maintainer: Gyrelle test build <test-build@gyrelle.invalid>"
lacks control '^Homepage:'
dpkg-parsechangelog -l "$tree/debian/changelog" -S Distribution | grep -qx UNRELEASED ||
    fail "a test build's changelog is not UNRELEASED"
lacks copyright '^Upstream-Contact:\|^Source:\|^ mailto\|@'
echo "UNRELEASED, at gyrelle.invalid, no home page, no upstream contact"
