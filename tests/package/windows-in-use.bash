# The installer and the uninstaller while gyrelle.scr is in use, sourced by windows-installer.sh
# (its prefix, folders and helpers). A running saver (/s) or its settings (/c) are ended: the
# settings as their close box ends them, saving what they show; the silent upgrade then leaves
# the new file and the uninstall none, both with exit code 0. A file another program holds
# open is replaced or removed when Windows restarts, and both say so with exit code 3010;
# until then the old file stays, and at the restart it goes.

# The Windows exit code of command line $1 (run by cmd, which waits for it, and written out
# whole: wine's own status keeps only its low byte, and is cmd's, the same code).
exit_code() {
    printf '@%s\r\n@echo %%ERRORLEVEL%%\r\n' "$1" >"$work/status.cmd"
    { wine cmd /c "$(winepath -w "$work/status.cmd")" 2>>"$work/wine.log" || true; } |
        tr -d '\r' | tail -n 1
}
setup_command="\"$(winepath -w "$setup")\" /S"
# The uninstaller in place (_?=, unquoted: the rest of the line), so that it waits and tells.
install_folder=${uninstaller%\\uninstall.exe}
uninstall_command="\"$uninstaller\" /S _?=$install_folder"

holder=
release_holder() {
    touch "$work/release"
    wait_for_end "$holder"
    holder=
}
makensis -V1 -DOUTFILE="$work/holder.exe" "$(dirname "$0")/file-holder.nsi" >>"$work/wine.log" ||
    fail "the file holder did not build"

# Starts what holds gyrelle.scr, $1: the saver, its settings or another program.
start_user() {
    case "$1" in
        saver)
            wine "$scr_folder\\gyrelle.scr" /s >>"$work/wine.log" 2>&1 &
            saver=$!
            wait_for_drawing ;;
        settings)
            rm -f "$ini"
            wine "$scr_folder\\gyrelle.scr" /c >>"$work/wine.log" 2>&1 &
            saver=$!
            wait_for_titled_window "$saver" Settings >/dev/null ;;
        holder)
            rm -f "$work/held" "$work/release"
            wine "$(winepath -w "$work/holder.exe")" "$scr_folder\\gyrelle.scr" >>"$work/wine.log" 2>&1 &
            holder=$!
            for _ in $(seq 150); do
                [ -e "$work/held" ] && break
                ended "$holder" && fail "the file holder could not open gyrelle.scr"
                sleep 0.2
            done ;;
    esac
}
# True when the installed gyrelle.scr is the setup's.
is_new() {
    cmp -s "$scr_disk/gyrelle.scr" "$work/new.scr"
}
# Ends the session and starts the next, as a restart does: Wine's start replaces and removes
# what was left for it.
restart() {
    wineserver -w
    wine wineboot -r >>"$work/wine.log" 2>&1
    wineserver -w
}

run "$setup" /S
cp "$scr_disk/gyrelle.scr" "$work/new.scr"
# Each case: what holds the file, what runs meanwhile.
for case in saver:upgrade settings:upgrade holder:upgrade \
    saver:uninstall settings:uninstall holder:uninstall; do
    user=${case%:*} action=${case#*:}
    fail_case="$arch, $user running, $action"
    [ -f "$scr_disk/gyrelle.scr" ] || run "$setup" /S
    echo old >>"$scr_disk/gyrelle.scr" # an older saver, that still runs
    start_user "$user"
    if [ "$action" = upgrade ]; then
        code=$(exit_code "$setup_command")
    else
        code=$(exit_code "$uninstall_command")
    fi
    if [ "$user" != holder ]; then
        expect "the exit code" "$code" 0
        wait_for_end "$saver" # with status 0: it closed, it was not ended
        saver=
        [ "$user" != settings ] || [ -f "$ini" ] || fail "the settings were not saved as they closed"
        if [ "$action" = upgrade ]; then
            is_new || fail "gyrelle.scr is not the new one"
        else
            [ ! -e "$scr_disk/gyrelle.scr" ] || fail "gyrelle.scr left behind"
        fi
    else
        expect "the exit code" "$code" 3010
        [ -e "$scr_disk/gyrelle.scr" ] && ! is_new || fail "gyrelle.scr changed while held open"
        release_holder
        restart
        if [ "$action" = upgrade ]; then
            is_new || fail "gyrelle.scr is not the new one after the restart"
            [ ! -e "$scr_disk/gyrelle.scr.new" ] || fail "the new file's copy left after the restart"
        else
            [ ! -e "$scr_disk/gyrelle.scr" ] || fail "gyrelle.scr left after the restart"
        fi
    fi
    if [ "$action" = uninstall ]; then
        wineserver -w
        [ -z "$(reg_value system.reg "$key" DisplayName)" ] || fail "the Apps & features entry is left"
        [ -z "$(reg_value user.reg "$desktop_key" SCRNSAVE.EXE)" ] || fail "SCRNSAVE.EXE is left"
        # In place, the uninstaller cannot delete itself.
        rm -rf "$(winepath -u "$install_folder")"
    fi
    echo "$user running, $action: exit code $code, $( ((code)) && echo 'at the restart' || echo now)"
done
