#!/usr/bin/env bash
# Makes the two Windows release files from a built gyrelle.scr: the NSIS installer and the
# zip of the saver with its read-me. Every file gets the time SOURCE_DATE_EPOCH names, so
# the same sources give the same bytes.
# Usage: release.sh GYRELLE_SCR README_TXT ICON NSI VERSION OUT_DIR
set -euo pipefail
scr=$1 readme=$2 icon=$3 nsi=$4 version=$5 out=$6
epoch=${SOURCE_DATE_EPOCH:?SOURCE_DATE_EPOCH must be set}
stage=$out/stage
rm -rf "$stage"
mkdir -p "$stage"
cp "$scr" "$stage/gyrelle.scr"
cp "$readme" "$stage/README.txt"
touch -d "@$epoch" "$stage/gyrelle.scr" "$stage/README.txt"

makensis -V2 -NOCD -DVERSION="$version" -DSCR="$(realpath "$stage/gyrelle.scr")" \
    -DICON="$(realpath "$icon")" -DOUTFILE="$(realpath "$out")/gyrelle-$version-setup.exe" \
    "$nsi"

# zip stores local times: UTC, so that the zone of the machine does not show. -X: no
# owners or extra time fields; -D: no folder entries; the files in the order given.
zip_file=$(realpath "$out")/gyrelle-$version-windows.zip
rm -f "$zip_file"
(cd "$stage" && TZ=UTC zip -q -X -D -9 "$zip_file" gyrelle.scr README.txt)
rm -rf "$stage"
