# The installer and the uninstaller while gyrelle.scr is in use, sourced by windows-installer.sh
# (its prefix, folders and helpers). A running saver (/s) or its settings (/c) are ended, the
# settings as their close box ends them, saving what they show: the silent upgrade leaves the
# new file and the uninstall none, with exit code 0. A file another program holds open is
# replaced or removed when Windows restarts, and both say so with exit code 3010: until then
# the old file stays. An install between such an uninstall and the restart stays installed.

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

# Programs that hold a file open, each from its own folder ($1), where it is told to let go.
mkdir -p "$work/holder" "$work/keeper"
makensis -V1 -DOUTFILE="$work/holder/holder.exe" "$(dirname "$0")/file-holder.nsi" \
    >>"$work/wine.log" || fail "the file holder did not build"
cp "$work/holder/holder.exe" "$work/keeper/"
declare -A holding=()
hold() {
    rm -f "$work/$1/held" "$work/$1/release"
    wine "$(winepath -w "$work/$1/holder.exe")" "$2" >>"$work/wine.log" 2>&1 &
    holding[$1]=$!
    for _ in $(seq 150); do
        [ -e "$work/$1/held" ] && return 0
        ended "${holding[$1]}" && break
        sleep 0.2
    done
    fail "$1 could not hold $2 open"
}
let_go() {
    touch "$work/$1/release"
    wait_for_end "${holding[$1]}"
    unset "holding[$1]"
}

# Starts $1, using the installed gyrelle.scr: the saver, its settings or another program.
start_user() {
    case "$1" in
        saver | settings)
            local mode=/s
            [ "$1" = saver ] || mode=/c
            rm -f "$ini"
            wine "$scr_folder\\gyrelle.scr" "$mode" >>"$work/wine.log" 2>&1 &
            saver=$!
            if [ "$1" = saver ]; then wait_for_drawing; else
                wait_for_titled_window "$saver" Settings >/dev/null
            fi ;;
        holder) hold holder "$scr_folder\\gyrelle.scr" ;;
    esac
}
# Command line $2 while Gyrelle's $1 (saver or settings) runs: exit code 0, and it ends with
# status 0 (it closed, it was not ended), the settings saved.
while_gyrelle_runs() {
    expect "the exit code" "$(exit_code "$2")" 0
    wait_for_end "$saver"
    saver=
    [ "$1" = saver ] || [ -f "$ini" ] || fail "the settings were not saved as they closed"
}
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
uninstalled() {
    [ ! -e "$scr_disk/gyrelle.scr" ] || fail "gyrelle.scr left behind${1:+ $1}"
    [ ! -e "$scr_disk/gyrelle.scr.new" ] || fail "gyrelle.scr.new left behind${1:+ $1}"
    wineserver -w
    [ -z "$(reg_value system.reg "$key" DisplayName)" ] || fail "the Apps & features entry is left"
    [ -z "$(reg_value user.reg "$desktop_key" SCRNSAVE.EXE)" ] || fail "SCRNSAVE.EXE is left"
    # In place, the uninstaller cannot delete itself.
    rm -rf "$(winepath -u "$install_folder")"
}

run "$setup" /S
cp "$scr_disk/gyrelle.scr" "$work/new.scr"
for case in saver:upgrade settings:upgrade holder:upgrade saver:uninstall settings:uninstall \
    holder:uninstall holder:uninstall+install; do
    user=${case%%:*} action=${case#*:}
    fail_case="$arch, $user running, $action"
    [ -f "$scr_disk/gyrelle.scr" ] || run "$setup" /S
    echo old >>"$scr_disk/gyrelle.scr" # an older saver, that still runs
    start_user "$user"
    case "$case" in
        saver:upgrade | settings:upgrade)
            while_gyrelle_runs "$user" "$setup_command"
            is_new || fail "gyrelle.scr is not the new one" ;;
        saver:uninstall | settings:uninstall)
            while_gyrelle_runs "$user" "$uninstall_command"
            uninstalled ;;
        holder:upgrade)
            expect "the exit code" "$(exit_code "$setup_command")" 3010
            ! is_new || fail "gyrelle.scr replaced while held open"
            let_go holder
            restart
            is_new || fail "gyrelle.scr is not the new one after the restart"
            [ ! -e "$scr_disk/gyrelle.scr.new" ] || fail "the new file's copy left after the restart" ;;
        holder:uninstall)
            expect "the exit code" "$(exit_code "$uninstall_command")" 3010
            [ -e "$scr_disk/gyrelle.scr" ] || fail "gyrelle.scr removed while held open"
            let_go holder
            restart
            uninstalled "after the restart" ;;
        holder:uninstall+install)
            expect "the uninstall's exit code" "$(exit_code "$uninstall_command")" 3010
            hold keeper 'C:\windows\win.ini' # the session lives on: no restart yet
            let_go holder
            expect "the exit code of the install after it" "$(exit_code "$setup_command")" 0
            let_go keeper
            restart
            is_new || fail "gyrelle.scr is not the new one after the restart" ;;
    esac
    echo "$user running, $action: as it should"
done
