#!/usr/bin/env bash
# The render tool of a cross-build, run under its emulator, writes the same PNG, SVG and points
# files, byte for byte, as the tool built for this machine: the pictures do not depend on the
# processor, its byte order or its fused multiply-add.
# Usage: same-files.sh path/to/native/gyrelle-render emulator path/to/target/gyrelle-render
set -euo pipefail
native=$1 emulator=$2 target=$3
if [ ! -x "$native" ]; then
    echo "no render tool for this machine at $native: build the default preset first"
    exit 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/gyrelle-same-files.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Seed 121's curve has a point that a fused multiply-add moves; the odd sizes leave pieces and
# tiles cut at the edges; wide strokes and random colours take the other paths.
cases=(
    "--seed 121 --ticks 300 --size 640x360"
    "--seed 7 --ticks 40 --erase 25 --width 3 --colors random --size 333x201"
    "--seed 2024 --ticks 12 --width 8 --size 1920x1080"
    "--kind inside --ring 96 --wheel 52 --pen 0.8 --center 1.5,-2 --color 10,200,30 --size 257x131"
    "--kind outside --ring 105 --wheel 30 --pen 1.3 --width 2 --size 64x48"
)
failed=0
for index in "${!cases[@]}"; do
    read -r -a options <<<"${cases[$index]}"
    for side in native target; do
        out=$work/$index.$side
        if [ "$side" = native ]; then
            run=("$native")
        else
            run=("$emulator" "$target")
        fi
        "${run[@]}" "${options[@]}" -o "$out.png" --svg "$out.svg" --points "$out.points"
    done
    for kind in png svg points; do
        if cmp -s "$work/$index.native.$kind" "$work/$index.target.$kind"; then
            echo "same $kind: ${cases[$index]}"
        else
            echo "DIFFERENT $kind: ${cases[$index]}"
            failed=1
        fi
    done
done
exit "$failed"
