# The Windows zip beside the installer, sourced by windows-installer.sh (its folders, helpers
# and the metadata read): the saver, its read-me, Gyrelle's licence and the notices of the
# libraries built into the saver, each text with Windows' line ends; the read-me says to
# extract the saver first, what SmartScreen shows of the unsigned files, where the Settings
# page is, the licence, and the links the release names, none in a test build.

# Text file $1 as Windows' editors want it: every line ending with CRLF, and its text that of
# file $2.
expect_windows_text() {
    [ -z "$(grep -n -v $'\r$' "$1" | head -n 3)" ] || fail "$3 has lines without CRLF"
    cmp -s <(tr -d '\r' <"$1") "$2" || fail "$3 is not the text of ${2#"$repo"/}"
}

# The zip: the saver, its read-me, the licence and the notices.
zip_file=${setup%-setup.exe}-windows.zip
[ -f "$zip_file" ] || fail "no $(basename "$zip_file") beside the installer"
notices=(GPL-3.0.txt gcc-runtime.txt mingw-w64-runtime.txt winpthreads.txt)
expect "the zip's files" "$(unzip -Z1 "$zip_file" | tr '\n' ' ')" \
    "gyrelle.scr README.txt LICENSE.txt $(printf 'licenses/%s ' "${notices[@]}")"
mkdir "$work/zip"
unzip -q "$zip_file" -d "$work/zip"
expect_windows_text "$work/zip/LICENSE.txt" "$repo/LICENSE" "the zip's LICENSE.txt"
for notice in "${notices[@]}"; do
    expect_windows_text "$work/zip/licenses/$notice" "$repo/packaging/windows/licenses/$notice" \
        "the zip's licenses/$notice"
done
# The read-me's lines as one, as a reader follows them across the line ends.
readme=$(tr -d '\r' <"$work/zip/README.txt" | tr -s '\n ' '  ')
for says in "Gyrelle $version for Windows" "Extract the zip first" \
    "Windows opens a file inside a zip from a temporary copy" "The files are not signed." \
    '"Windows protected your PC" (SmartScreen), choose More info, then Run anyway.' \
    "Settings > Personalization > Lock screen > Screen saver" \
    "Gyrelle is free software under the MIT License, in LICENSE.txt." \
    "their notices are in the licenses folder."; do
    [[ $readme == *"$says"* ]] || fail "the read-me does not say: $says"
done
[[ $readme != *Personalisation* ]] || fail "the read-me spells Personalisation"
for link in "Gyrelle's home page: $GYRELLE_HOMEPAGE" "Report a problem: $GYRELLE_BUGS"; do
    if [ -n "${link#*: }" ]; then
        [[ $readme == *"$link"* ]] || fail "the read-me does not say: $link"
    else
        [[ $readme != *"${link%%: *}:"* ]] || fail "the read-me names a ${link%%: *} unset"
    fi
done
echo "the zip: the saver, a read-me that says what to do, the licence and the notices"
