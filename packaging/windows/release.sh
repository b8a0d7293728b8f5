#!/usr/bin/env bash
# Makes the two Windows release files from a built gyrelle.scr: the NSIS installer and the
# zip of the saver with its read-me, Gyrelle's licence (LICENSE.txt) and the notices of the
# runtime libraries linked into it (licenses\, from licenses/ beside this script). Every file
# gets the time SOURCE_DATE_EPOCH names, so the same sources give the same bytes.
# Usage: release.sh GYRELLE_SCR README_TXT LICENSE ICON NSI VERSION OUT_DIR
# The installer's metadata comes from the environment (cmake/Packaging.cmake):
# GYRELLE_PUBLISHER and GYRELLE_COPYRIGHT (from LICENSE), GYRELLE_HOMEPAGE and GYRELLE_BUGS
# (from packaging/release.env, empty in a test build: then left out).
set -euo pipefail
scr=$1 readme=$2 license=$3 icon=$4 nsi=$5 version=$6 out=$7
epoch=${SOURCE_DATE_EPOCH:?SOURCE_DATE_EPOCH must be set}
: "${GYRELLE_PUBLISHER:?}" "${GYRELLE_COPYRIGHT:?}" "${GYRELLE_HOMEPAGE?}" "${GYRELLE_BUGS?}"
notices=$(dirname "$0")/licenses
stage=$out/stage
rm -rf "$stage"
mkdir -p "$stage/licenses"
cp "$scr" "$stage/gyrelle.scr"
cp "$readme" "$stage/README.txt"
# Windows' text files end their lines with CRLF, which NSIS's licence page needs (or RTF).
crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }
crlf "$license" "$stage/LICENSE.txt"
for notice in "$notices"/*.txt; do
    crlf "$notice" "$stage/licenses/$(basename "$notice")"
done
find "$stage" -exec touch -d "@$epoch" {} +

makensis -V2 -WX -NOCD -DVERSION="$version" -DSCR="$(realpath "$stage/gyrelle.scr")" \
    -DICON="$(realpath "$icon")" -DLICENSES="$(realpath "$stage")" \
    -DPUBLISHER="$GYRELLE_PUBLISHER" -DCOPYRIGHT="$GYRELLE_COPYRIGHT" \
    -DHOMEPAGE="$GYRELLE_HOMEPAGE" -DBUGS="$GYRELLE_BUGS" \
    -DSCR_KB=$((($(stat -c %s "$scr") + 1023) / 1024)) \
    -DOUTFILE="$(realpath "$out")/gyrelle-$version-setup.exe" "$nsi"

# zip stores local times: UTC, so that the zone of the machine does not show. -X: no
# owners or extra time fields; -D: no folder entries; the files in the order given.
zip_file=$(realpath "$out")/gyrelle-$version-windows.zip
rm -f "$zip_file"
(cd "$stage" && export LC_ALL=C &&
    TZ=UTC zip -q -X -D -9 "$zip_file" gyrelle.scr README.txt LICENSE.txt licenses/*.txt)
rm -rf "$stage"
