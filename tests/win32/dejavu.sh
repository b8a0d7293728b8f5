#!/usr/bin/env bash
# The settings dialog of gyrelle.scr where DejaVu Sans is the only face, as under a Wine with
# no fonts of its own: its captions are drawn narrowed, at 84 percent of the face's width.
# Usage: dejavu.sh PATH_TO_GYRELLE_SCR PATH_TO_FONT_PROBE_EXE
here=$(cd "$(dirname "$0")" && pwd)
# A prefix of its own that never saw the system's fonts, since a prefix keeps every font it
# has once found: fontconfig shows Wine no folder, and the prefix's Fonts folder holds DejaVu
# Sans's book and bold faces alone.
export FONTCONFIG_FILE=$here/../support/no-fonts.conf
export WINEPREFIX=${WINEPREFIX:-$here/../../build/windows/wine}.dejavu
source "$here/lib.bash" "$1"
probe=$(realpath "$2")
dejavu=/usr/share/fonts/truetype/dejavu
for file in DejaVuSans.ttf DejaVuSans-Bold.ttf; do
    [ -f "$dejavu/$file" ] || fail "$file is missing (scripts/deps test installs fonts-dejavu-core)"
    cp -n "$dejavu/$file" "$WINEPREFIX/drive_c/windows/Fonts/"
done
start_x

# The width of the ink in part WxH+X+Y of the dialog's picture.
ink_width() {
    convert "$work/dialog.png" -crop "$1" +repage -colorspace gray -threshold 50% \
        -format '%@' info: 2>/dev/null | cut -dx -f1
}

# Each caption and the inside of its control, in client pixels at 96 DPI.
captions=(
    "Save and Exit|117x29+26+26"
    "Restore  Defaults|117x29+194+26"
    "Color=Bright Primary|133x21+130+154"
    " # before erase|97x17+304+120"
)
start /c
window=$(wait_for_window "$last" Settings)
faces=$(wine "$probe" families | tr '\n' ' ')
[ "$faces" = "DejaVu Sans " ] || fail "the prefix has other faces than DejaVu Sans: $faces" \
    "(it saw the system's fonts: remove $WINEPREFIX)"
for _ in $(seq 50); do # until the captions are drawn
    import -window "$window" -depth 8 "$work/dialog.png"
    [ "$(ink_width "${captions[1]#*|}")" -gt 1 ] && break
    sleep 0.2
done
# At 96 DPI 8.25 points are 11 pixels. A font's width is set in whole pixels of its average
# width, about 5.5 for this face at 11 pixels: 84 percent comes to within half of one of them
# (9 percent), as 5 pixels draw it at 91 percent.
for caption in "${captions[@]}"; do
    text=${caption%|*}
    drawn=$(ink_width "${caption#*|}")
    natural=$(wine "$probe" ink "DejaVu Sans" 11 "$text")
    awk -v d="$drawn" -v n="$natural" 'BEGIN { exit !(n > 0 && d >= 0.75 * n && d <= 0.93 * n) }' ||
        fail "\"$text\" is $drawn pixels wide, DejaVu Sans draws it in $natural"
    echo "\"$text\": $drawn pixels of DejaVu Sans's $natural"
done
xdotool mousemove --window "$window" 300 200 key alt+F4
wait_for_end "$last"
